#include "net/plugin_host.h"

#include "core/text_number.h"
#include "core/text_ops.h"
#include "net/plugin_abi.h"
#include "net/plugin_file_check.h"
#include "net/plugin_trial_load.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace pc {
namespace {

constexpr std::size_t max_loaded_libraries = 20;
constexpr const char* plugin_suffix = ".lanxiu_main";
// An icon is a small picture; a count above this is no icon, whatever the block holds.
constexpr std::size_t max_icon_bytes = std::size_t{1} << 20;

// The libraries the scans keep loaded, earliest first.
std::deque<std::pair<std::string, void*>>& loaded_libraries() {
    static std::deque<std::pair<std::string, void*>> libraries;
    return libraries;
}

// What a scan found of the files it loads afresh, by path: whether the file passed its header check
// and its trial load.
using TrialVerdicts = std::map<std::string, bool>;

// Whether a library of this path is in the process (a scan or a click loaded it). dlopen with
// RTLD_NOLOAD maps no file; the reference it takes when it finds one is given back.
bool library_in_process(const std::string& path) {
    void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (loaded != nullptr) {
        dlclose(loaded);
    }
    return loaded != nullptr;
}

// A library already in the process is taken as it is. Any other file is loaded only after its header
// check, so that a file cut short is refused instead of mapped, and its trial load with
// `export_name`, so that a file whose tables would crash the loader ends only its trial's child: the
// verdict in `verdicts` when the scan judged the file already, else a check and a trial of its own.
void* open_checked_library(const std::string& path, const std::string& export_name,
                           const TrialVerdicts& verdicts) {
    if (void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        return loaded;
    }
    const auto verdict = verdicts.find(path);
    const bool passed = verdict != verdicts.end() ? verdict->second
                                                  : check_plugin_file(path) == PluginFault::none &&
                                                        trial_load_plugins({path}, export_name).front();
    return passed ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
}

// The handle of the library of this path that the scans keep loaded, or none.
void* kept_library(const std::string& path) {
    for (const auto& [loaded_path, loaded] : loaded_libraries()) {
        if (loaded_path == path) {
            return loaded;
        }
    }
    return nullptr;
}

// Judges the files of the scan that are not in the process yet: each is header-checked once, and
// those that pass are tried side by side.
TrialVerdicts try_new_libraries(const std::vector<std::string>& paths) {
    TrialVerdicts verdicts;
    std::vector<std::string> tried;
    for (const std::string& path : paths) {
        if (verdicts.count(path) != 0 || library_in_process(path)) {
            continue;
        }
        const bool whole = check_plugin_file(path) == PluginFault::none;
        verdicts[path] = false;
        if (whole) {
            tried.push_back(path);
        }
    }
    const std::vector<bool> passed = trial_load_plugins(tried, "_StartUp");
    for (std::size_t i = 0; i < tried.size(); ++i) {
        verdicts[tried[i]] = passed[i];
    }
    return verdicts;
}

// Loads a library for the scans (reusing one already loaded) and looks its _StartUp up; none when the
// file is refused, cannot be loaded or has no _StartUp.
PluginStartUp dll_bind(const std::string& path, const TrialVerdicts& verdicts) {
    auto& libraries = loaded_libraries();
    void* handle = kept_library(path);
    const bool fresh = handle == nullptr;
    if (fresh) {
        handle = open_checked_library(path, "_StartUp", verdicts);
        if (handle == nullptr) {
            return nullptr;
        }
    }
    void* symbol = dlsym(handle, "_StartUp");
    if (symbol == nullptr) {
        if (fresh) {
            dlclose(handle);
        }
        return nullptr;
    }
    if (fresh) {
        if (libraries.size() >= max_loaded_libraries) {
            dlclose(libraries.front().second);
            libraries.pop_front();
        }
        libraries.emplace_back(path, handle);
    }
    return reinterpret_cast<PluginStartUp>(symbol);
}

// The bytes a plugin's block holds, as malloc gave it: no read of a slot goes past them.
std::size_t block_size(const void* block) {
    return malloc_usable_size(const_cast<void*>(block));
}

std::string slot_text(const char* text) {
    return text == nullptr ? std::string() : std::string(text, strnlen(text, block_size(text)));
}

// The icon's bytes when its count fits both its block and the icon limit; none otherwise.
std::string slot_bytes(const PluginByteSet* set) {
    constexpr std::size_t head = offsetof(PluginByteSet, bytes);
    if (set == nullptr || block_size(set) < head || set->size <= 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(set->size);
    if (size > max_icon_bytes || size > block_size(set) - head) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(set->bytes), size);
}

std::set<void*> slot_blocks(const PluginDescriptor& d) {
    std::set<void*> blocks{d.plugin_name, d.plugin_icon, d.plugin_text1, d.plugin_text2};
    blocks.erase(nullptr);
    return blocks;
}

// Frees the blocks of `before` that no slot holds any more.
void free_replaced_blocks(const PluginDescriptor& before, const PluginDescriptor& after) {
    const std::set<void*> kept = slot_blocks(after);
    for (void* block : slot_blocks(before)) {
        if (kept.count(block) == 0) {
            std::free(block);
        }
    }
}

std::string plugin_path(const std::string& folder, const std::string& file) {
    return folder + "/" + file;
}

// The suffix matches without regard to letter case: "x.LANXIU_MAIN" is a plugin too.
bool has_plugin_suffix(const std::string& name) {
    const std::string_view suffix = plugin_suffix;
    return name.size() >= suffix.size() && text_lower(name.substr(name.size() - suffix.size())) == suffix;
}

} // namespace

std::vector<std::string>& plugin_files() {
    static std::vector<std::string> files;
    return files;
}

std::string plugin_context_text(const LoginState& state) {
    return state.sub_user + "#" + state.provider_name + "#" + state.nickname + "#" +
           bool_to_text(state.is_main_account != 0);
}

std::vector<std::string> find_plugin_files(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        struct stat info {};
        if (has_plugin_suffix(name) && stat(plugin_path(folder, name).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

std::vector<PluginEntry> scan_plugin_files(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<PluginEntry> rows;
    auto* record = static_cast<PluginDescriptor*>(std::calloc(1, sizeof(PluginDescriptor)));
    if (record == nullptr) {
        return rows;
    }
    std::vector<std::string> paths;
    for (const auto& name : names) {
        paths.push_back(plugin_path(folder, name));
    }
    const TrialVerdicts verdicts = try_new_libraries(paths);
    for (std::size_t i = 0; i < names.size(); ++i) {
        PluginStartUp start_up = dll_bind(paths[i], verdicts);
        if (start_up == nullptr) {
            continue;
        }
        const PluginDescriptor before = *record;
        PluginDescriptor* cell = record;
        start_up(&cell);
        if (cell == nullptr) {
            // The plugin emptied the cell: it failed to start, like one without _StartUp, and gives
            // no row. Blocks it put into the shared record and then replaced are freed all the same.
            free_replaced_blocks(before, *record);
            continue;
        }
        const PluginDescriptor& d = *cell;
        rows.push_back({names[i], slot_text(d.plugin_name), slot_bytes(d.plugin_icon),
                        slot_text(d.plugin_text1), slot_text(d.plugin_text2)});
        free_replaced_blocks(before, *record);
    }
    free_replaced_blocks(*record, PluginDescriptor{});
    std::free(record);
    return rows;
}

std::intptr_t invoke_plugin_export(const std::string& path, const std::string& export_name,
                                   std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam) {
    void* handle = open_checked_library(path, export_name, {});
    if (handle == nullptr) {
        return -1;
    }
    auto procedure = reinterpret_cast<PluginWindowProc>(dlsym(handle, export_name.c_str()));
    if (procedure == nullptr) {
        dlclose(handle);
        return -1;
    }
    // The reference is kept: the plugin's windows may still run its code after the call returns.
    return procedure(window, message, wparam, lparam);
}

void launch_plugin(const std::string& folder, const std::string& file, const LoginState& state) {
    const std::string text = plugin_context_text(state);
    invoke_plugin_export(plugin_path(folder, file), "_windows", 0, 0,
                         reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
}

void release_plugin_libraries() {
    for (auto& [path, handle] : loaded_libraries()) {
        dlclose(handle);
    }
    loaded_libraries().clear();
}

} // namespace pc
