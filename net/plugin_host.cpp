#include "net/plugin_host.h"

#include "core/gbk_text.h"
#include "net/plugin_abi.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <dlfcn.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace pc {
namespace {

constexpr std::size_t max_loaded_libraries = 20;
constexpr const char* plugin_suffix = ".lanxiu_main";

// The libraries the scans keep loaded, earliest first.
std::deque<std::pair<std::string, void*>>& loaded_libraries() {
    static std::deque<std::pair<std::string, void*>> libraries;
    return libraries;
}

// Loads a library for the scans (reusing one already loaded) and looks an export up.
void* bind_export(const std::string& path, const char* export_name) {
    auto& libraries = loaded_libraries();
    void* handle = nullptr;
    for (const auto& [loaded_path, loaded] : libraries) {
        if (loaded_path == path) {
            handle = loaded;
        }
    }
    bool fresh = handle == nullptr;
    if (fresh) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return nullptr;
        }
    }
    void* symbol = dlsym(handle, export_name);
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
    return symbol;
}

std::string slot_text(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

std::string slot_bytes(const PluginByteSet* set) {
    if (set == nullptr || set->size <= 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(set->bytes), static_cast<std::size_t>(set->size));
}

std::string plugin_path(const std::string& folder, const std::string& file) {
    return folder + "/" + file;
}

bool ends_with(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::vector<std::string>& plugin_files() {
    static std::vector<std::string> files;
    return files;
}

std::string plugin_context_text(const LoginState& state) {
    return state.sub_user + "#" + state.provider_name + "#" + state.nickname + "#" +
           (state.is_main_account != 0 ? gbk("真") : gbk("假"));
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
        if (ends_with(name, plugin_suffix) && stat(plugin_path(folder, name).c_str(), &info) == 0 &&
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
    for (const auto& name : names) {
        auto start_up = reinterpret_cast<PluginStartUp>(bind_export(plugin_path(folder, name), "_StartUp"));
        if (start_up == nullptr) {
            continue;
        }
        PluginDescriptor* cell = record;
        start_up(&cell);
        const PluginDescriptor& d = *cell;
        rows.push_back({name, slot_text(d.plugin_name), slot_bytes(d.plugin_icon), slot_text(d.plugin_text1),
                        slot_text(d.plugin_text2)});
    }
    // Each distinct block the slots hold at the end; blocks a later plugin replaced are the
    // plugins' own affair, as they always were.
    std::set<void*> blocks{record->plugin_name, record->plugin_icon, record->plugin_text1,
                           record->plugin_text2};
    for (void* block : blocks) {
        std::free(block);
    }
    std::free(record);
    return rows;
}

std::intptr_t invoke_plugin_export(const std::string& path, const std::string& export_name,
                                   std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
