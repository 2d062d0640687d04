#include "../unit/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Reads from `fd` until `line` has come or the time is up.
bool wait_for_line(int fd, const std::string& line, int milliseconds) {
    std::string seen;
    pollfd ready{fd, POLLIN, 0};
    while (seen.find(line + "\n") == std::string::npos) {
        if (::poll(&ready, 1, milliseconds) <= 0) {
            return false;
        }
        char bytes[256];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n <= 0) {
            return false;
        }
        seen.append(bytes, static_cast<std::size_t>(n));
    }
    return true;
}

// The child's wait status once it has ended; killed (and -1) when it has not ended in time.
int wait_for_end(pid_t child, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            return status;
        }
        ::usleep(10 * 1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

} // namespace

// Ended by a shutdown or Ctrl+C in the middle of an export, the program ends as its own exits do
// (exit code 0) and leaves neither the hidden temporary file nor a partial export behind.
TEST(TerminationSignals, EndTheProgramAndRemoveTheExportsTemporaryFile) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        pc::testing::TempFolder folder;
        const std::string target = folder.file("bills.xls");
        int output[2];
        ASSERT_EQ(::pipe(output), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::string program = PC_EXPORT_SIGNAL_PROBE;
        std::vector<char*> args{program.data(), const_cast<char*>(target.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ASSERT_EQ(spawned, 0);

        const bool writing = wait_for_line(output[0], "writing", 20000);
        EXPECT_TRUE(writing);
        const std::vector<std::string> during = names_in(folder.path);
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(during[0].rfind(".write-", 0), 0u) << during[0];

        ::kill(child, signal);
        const int status = wait_for_end(child, 20000);
        ::close(output[0]);
        ASSERT_NE(status, -1) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "3: the export ran to its end";
        EXPECT_EQ(names_in(folder.path), std::vector<std::string>{});
    }
}
