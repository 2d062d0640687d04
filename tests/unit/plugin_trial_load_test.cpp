#include "core/gbk_text.h"
#include "damaged_plugins.h"
#include "net/plugin_file_check.h"
#include "net/plugin_host.h"
#include "net/plugin_trial_load.h"
#include "temp_folder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace pc;
using namespace pc::testing;
namespace fs = std::filesystem;

namespace {

const fs::path plugin_dir = PC_TEST_PLUGIN_DIR;

std::vector<std::string> row_files(const std::vector<PluginEntry>& rows) {
    std::vector<std::string> files;
    for (const PluginEntry& row : rows) {
        files.push_back(row.file);
    }
    return files;
}

} // namespace

// Libraries damaged inside their own bounds pass the header check, and each of them would end the
// console if it were loaded: the scan tries each in a child first, gives it no row and still lists the
// plugins around it. A plugin whose name a shell would take apart is tried and listed like any other.
TEST(PluginTrialLoad, DamagedLibrariesGiveNoRowAndTheScanGoesOn) {
    TempFolder folder;
    const std::string odd_name = "a b;$(touch x)'\".lanxiu_main";
    fs::copy_file(plugin_dir / "full.lanxiu_main", folder.path / odd_name);
    fs::copy_file(plugin_dir / "name_only.lanxiu_main", folder.path / "z.lanxiu_main");
    for (const DamagedPlugin& damaged : damaged_plugins(read_whole_file(plugin_dir / "full.lanxiu_main"))) {
        SCOPED_TRACE(damaged.file);
        write_whole_file(folder.path / damaged.file, damaged.bytes);
        EXPECT_EQ(check_plugin_file(folder.file(damaged.file)), PluginFault::none);
        const std::vector<PluginEntry> rows =
            scan_plugin_files(folder.folder(), {odd_name, damaged.file, "z.lanxiu_main"});
        EXPECT_EQ(row_files(rows), (std::vector<std::string>{odd_name, "z.lanxiu_main"}));
        // A click on it loads nothing either.
        EXPECT_EQ(invoke_plugin_export(folder.file(damaged.file), "_windows", 0, 0, 0, 0), -1);
    }
    EXPECT_FALSE(fs::exists(folder.path / "x"));
    release_plugin_libraries();
}

// A trial that runs past its limit is killed and its file fails; the others of the round are not held
// up by it, and no child is left behind.
TEST(PluginTrialLoad, ATrialPastItsLimitIsKilled) {
    TempFolder folder;
    fs::copy_file(plugin_dir / "hanging.lanxiu_main", folder.path / "hanging.lanxiu_main");
    fs::copy_file(plugin_dir / "full.lanxiu_main", folder.path / "good.lanxiu_main");
    const std::vector<bool> passed =
        trial_load_plugins({folder.file("hanging.lanxiu_main"), folder.file("good.lanxiu_main"),
                            folder.file("gone.lanxiu_main")},
                           "_StartUp", std::chrono::milliseconds(300));
    EXPECT_EQ(passed, (std::vector<bool>{false, true, false}));
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Without the trial-load program no file passes its trial, so nothing new is loaded; a library a
// scan loaded before is still reused.
TEST(PluginTrialLoad, WithoutTheTrialProgramOnlyLoadedLibrariesAreListed) {
    TempFolder folder;
    fs::copy_file(plugin_dir / "full.lanxiu_main", folder.path / "b.lanxiu_main");
    fs::copy_file(plugin_dir / "full.lanxiu_main", folder.path / "c.lanxiu_main");
    ASSERT_EQ(row_files(scan_plugin_files(folder.folder(), {"b.lanxiu_main"})),
              std::vector<std::string>{"b.lanxiu_main"});
    set_plugin_check_program(folder.file("missing-plugin-check"));
    EXPECT_EQ(row_files(scan_plugin_files(folder.folder(), {"b.lanxiu_main", "c.lanxiu_main"})),
              std::vector<std::string>{"b.lanxiu_main"});
    EXPECT_EQ(invoke_plugin_export(folder.file("c.lanxiu_main"), "_windows", 0, 0, 0, 0), -1);
    set_plugin_check_program("");
    EXPECT_EQ(row_files(scan_plugin_files(folder.folder(), {"b.lanxiu_main", "c.lanxiu_main"})),
              (std::vector<std::string>{"b.lanxiu_main", "c.lanxiu_main"}));
    release_plugin_libraries();
}
