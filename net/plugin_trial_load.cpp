#include "net/plugin_trial_load.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

// Trial loads running at once: enough that a folder of plugins is tried in a few rounds, few enough
// that a folder of many files does not start a crowd of processes.
constexpr std::size_t max_children = 8;
constexpr std::chrono::microseconds poll_interval{500};

std::string& program_override() {
    static std::string path;
    return path;
}

std::string running_program_folder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) {
        return {};
    }
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// How every trial is started: the standard files on /dev/null and every other descriptor closed (the
// child gets nothing of this process: no database socket, no window-system connection), in a process
// group of its own so that a time-out ends whatever the file's code started too, with no blocked
// signals and every signal at its default.
class SpawnSetup {
  public:
    SpawnSetup() {
        files_made_ = ::posix_spawn_file_actions_init(&files_) == 0;
        attributes_made_ = ::posix_spawnattr_init(&attributes_) == 0;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ready_ = files_made_ && attributes_made_ &&
                 ::posix_spawn_file_actions_addopen(&files_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_addopen(&files_, 1, "/dev/null", O_WRONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_addopen(&files_, 2, "/dev/null", O_WRONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_addclosefrom_np(&files_, 3) == 0 &&
                 ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                              POSIX_SPAWN_SETSIGDEF) == 0 &&
                 ::posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
                 ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
                 ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0;
    }
    // Each object is destroyed only when its init succeeded, once.
    ~SpawnSetup() {
        if (attributes_made_) {
            ::posix_spawnattr_destroy(&attributes_);
        }
        if (files_made_) {
            ::posix_spawn_file_actions_destroy(&files_);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child's process id, or -1 when none was started (the program is missing, say).
    pid_t start(const std::string& program, const std::string& path, const std::string& export_name) const {
        if (!ready_) {
            return -1;
        }
        std::string arguments[] = {program, path, export_name};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), nullptr};
        pid_t pid = -1;
        return ::posix_spawn(&pid, program.c_str(), &files_, &attributes_, argv, environ) == 0 ? pid : -1;
    }

  private:
    posix_spawn_file_actions_t files_{};
    posix_spawnattr_t attributes_{};
    bool files_made_ = false;
    bool attributes_made_ = false;
    bool ready_ = false;
};

struct Trial {
    std::size_t index;
    pid_t pid;
    Clock::time_point deadline;
};

// Whether the child has ended (reaping it), and then whether it exited with 0.
bool has_ended(pid_t pid, bool& passed) {
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        return false;
    }
    passed = result == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

void kill_and_reap(pid_t pid) {
    ::kill(-pid, SIGKILL); // the child's process group
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::string plugin_check_program() {
    if (!program_override().empty()) {
        return program_override();
    }
    const std::string folder = running_program_folder();
    return folder.empty() ? std::string() : folder + "/" + plugin_check_name;
}

void set_plugin_check_program(const std::string& path) {
    program_override() = path;
}

std::vector<bool> trial_load_plugins(const std::vector<std::string>& paths, const std::string& export_name,
                                     std::chrono::milliseconds limit) {
    std::vector<bool> passed(paths.size(), false);
    const std::string program = plugin_check_program();
    if (paths.empty() || program.empty()) {
        return passed;
    }
    const SpawnSetup setup;
    std::vector<Trial> running;
    std::size_t next = 0;
    while (next < paths.size() || !running.empty()) {
        while (next < paths.size() && running.size() < max_children) {
            const pid_t pid = setup.start(program, paths[next], export_name);
            if (pid > 0) {
                running.push_back({next, pid, Clock::now() + limit});
            }
            ++next;
        }
        bool any_ended = false;
        for (auto trial = running.begin(); trial != running.end();) {
            bool ok = false;
            if (has_ended(trial->pid, ok)) {
                passed[trial->index] = ok;
            } else if (Clock::now() >= trial->deadline) {
                kill_and_reap(trial->pid);
            } else {
                ++trial;
                continue;
            }
            trial = running.erase(trial);
            any_ended = true;
        }
        if (!any_ended && !running.empty()) {
            std::this_thread::sleep_for(poll_interval);
        }
    }
    return passed;
}

} // namespace pc
