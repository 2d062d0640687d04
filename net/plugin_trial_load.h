#pragma once
// Trial loads of plugin files, each in a child process of its own. The system's loader trusts the
// tables inside a library (its dynamic section, its symbol and hash tables): a file damaged there
// within its own bounds passes the header check (net/plugin_file_check.h) and still ends the process
// that loads it with SIGSEGV. So a file is loaded into the console only after the program
// "provider-console-plugin-check" beside the console (plugin_check.cpp) has loaded it, found the
// export and unloaded it again, and ended normally within the time limit.
#include <chrono>
#include <string>
#include <vector>

namespace pc {

// How long a trial load may take before its child is killed and the file is skipped.
inline constexpr std::chrono::milliseconds plugin_trial_limit{5000};

// The name of the trial-load program, which the build puts beside the console.
inline constexpr const char* plugin_check_name = "provider-console-plugin-check";

// The trial-load program: `plugin_check_name` in the folder of the running program, or the one
// set_plugin_check_program gave. Without it no file passes its trial, so nothing new is loaded.
std::string plugin_check_program();
// Makes plugin_check_program() answer `path` (tests); "" restores it.
void set_plugin_check_program(const std::string& path);

// Tries each file of `paths`: the trial-load program loads it and looks `export_name` up, one child
// each, at most a few at a time, no shell in between (the path is an argument of its own), with no
// descriptor of this process but /dev/null as its standard files. True for each file whose child
// exited with 0 within `limit`; a child still running then is killed with everything it started, and
// every child is reaped before this returns.
std::vector<bool> trial_load_plugins(const std::vector<std::string>& paths, const std::string& export_name,
                                     std::chrono::milliseconds limit = plugin_trial_limit);

} // namespace pc
