// How long the plugins page's scan takes over a folder of 20 plugins that are not loaded yet (the
// first press of the page in a session): the folder listed, each file's header check, its trial load
// in a child process (the 20 tried side by side, a few at a time), its load into the process and its
// _StartUp, through find_plugin_files and scan_plugin_files as the page calls them. Floor: the same 20
// files loaded in the process alone (dlopen, dlsym, _StartUp, the descriptor's blocks freed, dlclose),
// no check and no trial. Printed beside it: a scan with the 20 libraries already loaded (every later
// press), which tries nothing. Target: a median of at most 0.5 s for the first scan, as the user waits
// for it with the page open. Times are the median of the runs, with their min and max.
// Usage: plugin_scan_bench [folder] [runs]   (default: the system's temporary folder, 11 runs)
#include "bench_support.h"
#include "net/plugin_abi.h"
#include "net/plugin_host.h"
#include "net/plugin_trial_load.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace pc;
namespace fs = std::filesystem;

namespace {

constexpr int kPlugins = 20;
constexpr double kTargetSeconds = 0.5;

// The plugin's own work, as the host does it but without the host: load, look up, start, free, unload.
bool load_alone(const std::vector<std::string>& paths) {
    bool all = true;
    for (const std::string& path : paths) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto start_up =
            handle == nullptr ? nullptr : reinterpret_cast<PluginStartUp>(dlsym(handle, "_StartUp"));
        if (start_up == nullptr) {
            all = false;
            continue;
        }
        auto* record = static_cast<PluginDescriptor*>(std::calloc(1, sizeof(PluginDescriptor)));
        PluginDescriptor* cell = record;
        start_up(&cell);
        for (void* block : std::set<void*>{record->plugin_name, record->plugin_icon, record->plugin_text1,
                                           record->plugin_text2}) {
            std::free(block);
        }
        std::free(record);
        dlclose(handle);
    }
    return all;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 11;
    const fs::path folder = base / ("plugin_scan_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int n = 0; n < kPlugins; ++n) {
        const fs::path file = folder / ("plugin" + std::to_string(n) + ".lanxiu_main");
        fs::copy_file(PC_BENCH_PLUGIN, file);
        paths.push_back(file.string());
    }
    pc::bench::require(fs::exists(plugin_check_program()), "the trial-load program beside the benchmark");

    std::vector<double> first_scans;
    std::vector<double> later_scans;
    std::vector<double> alone;
    bool complete = true;
    for (int r = 0; r < runs; ++r) {
        release_plugin_libraries();
        std::size_t rows = 0;
        first_scans.push_back(pc::bench::time_once(
            [&] { rows = scan_plugin_files(folder.string(), find_plugin_files(folder.string())).size(); }));
        complete = complete && rows == kPlugins;
        later_scans.push_back(pc::bench::time_once(
            [&] { rows = scan_plugin_files(folder.string(), find_plugin_files(folder.string())).size(); }));
        complete = complete && rows == kPlugins;
        release_plugin_libraries();
        bool loaded = false;
        alone.push_back(pc::bench::time_once([&] { loaded = load_alone(paths); }));
        complete = complete && loaded;
    }

    std::printf("%d plugins (%ju bytes each), %d runs, trial limit %lld ms\n", kPlugins,
                static_cast<std::uintmax_t>(fs::file_size(paths.front())), runs,
                static_cast<long long>(plugin_trial_limit.count()));
    const pc::bench::Spread floor = pc::bench::spread_of(alone);
    pc::bench::print_spread("  loaded in-process alone (floor)", floor);
    pc::bench::print_spread("  scan, libraries already loaded", pc::bench::spread_of(later_scans));
    const bool ok = pc::bench::report_seconds("  first scan (tried and loaded)", first_scans, kTargetSeconds);
    std::printf("%-34s %6.1f x\n", "  first scan / floor",
                pc::bench::spread_of(first_scans).median / floor.median);
    if (!complete) {
        std::printf("  every plugin listed: NO\n");
    }
    release_plugin_libraries();
    fs::remove_all(folder);
    return ok && complete ? 0 : 1;
}
