#pragma once
// Finding, describing and starting the plugins of the plugins page.
#include "core/login_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// What one plugin's row shows.
struct PluginEntry {
    std::string file; // file name without folder
    std::string name;
    std::string icon; // picture file bytes, empty for none
    std::string text1;
    std::string text2;
};

// The file names of the row order of the plugins page.
std::vector<std::string>& plugin_files();

// "sub_user#provider_name#nickname#真" ("假" for a sub-account), GBK.
std::string plugin_context_text(const LoginState& state);

// The names of the regular files "*.lanxiu_main" in `folder` (the extension in any letter case), in
// the order the directory lists them.
std::vector<std::string> find_plugin_files(const std::string& folder);

// Loads each named library of `folder` (kept loaded, at most 20 at a time), calls its _StartUp with
// the descriptor shared by the whole scan and returns the rows, in the order of the names given. A
// library not yet in the process is loaded only when it passes its header check (check_plugin_file)
// and then its trial load in a child process (trial_load_plugins, with _StartUp); the trials of a scan
// run side by side before the first _StartUp is called. A file that fails either, cannot be loaded,
// has no _StartUp or leaves the cell empty (null) after it gives no row. A block of the descriptor is
// freed once no slot holds it: when a later plugin replaces it, or at the end. Slots are read within
// the blocks that hold them.
std::vector<PluginEntry> scan_plugin_files(const std::string& folder, const std::vector<std::string>& names);

// Calls an export shaped like a window procedure; -1 when the library (not yet in the process) fails
// its header check or its trial load with that export, cannot be loaded or lacks the export.
std::intptr_t invoke_plugin_export(const std::string& path, const std::string& export_name,
                                   std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam);

// Calls the row's plugin's _windows with the context text of `state`; the text lives for the call.
void launch_plugin(const std::string& folder, const std::string& file, const LoginState& state);

// Releases every library the scans keep loaded (at the end of the program).
void release_plugin_libraries();

} // namespace pc
