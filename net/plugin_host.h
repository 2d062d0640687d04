#pragma once
// Finding, describing and starting the plugins of the plugins page.
#include "core/login_state.h"
#include "net/plugin_file_check.h"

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

// A file of the scan that gives no row, and why.
struct SkippedPlugin {
    std::string file; // file name without folder
    PluginFault fault;
};

// What a scan found: the plugins' rows, and the files skipped, each in the order of the names given.
struct PluginScan {
    std::vector<PluginEntry> rows;
    std::vector<SkippedPlugin> skipped;
};

// Loads each named library of `folder` (kept loaded, at most 20 at a time), calls its _StartUp with
// the descriptor shared by the whole scan and returns the rows; a file that fails its check (see
// check_plugin_file), cannot be loaded, has no _StartUp or leaves the cell empty (null) after it gives
// no row and is listed as skipped. A block of the descriptor is freed once no slot holds it: when a
// later plugin replaces it, or at the end. Slots are read within the blocks that hold them.
PluginScan scan_plugin_files(const std::string& folder, const std::vector<std::string>& names);

// The line the plugins page shows for a skipped file: its name as the page shows texts, and why it was
// skipped (GBK).
struct SkippedPluginLine {
    std::string file;
    std::string reason;
};
SkippedPluginLine skipped_plugin_line(const SkippedPlugin& skipped);

// Calls an export shaped like a window procedure; -1 when the library fails its check, cannot be
// loaded or lacks the export.
std::intptr_t invoke_plugin_export(const std::string& path, const std::string& export_name,
                                   std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam);

// Calls the row's plugin's _windows with the context text of `state`; the text lives for the call.
void launch_plugin(const std::string& folder, const std::string& file, const LoginState& state);

// Releases every library the scans keep loaded (at the end of the program).
void release_plugin_libraries();

} // namespace pc
