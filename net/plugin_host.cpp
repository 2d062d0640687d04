#include "net/plugin_host.h"

#include "core/gbk_text.h"
#include "core/text_number.h"
#include "core/text_ops.h"
#include "net/plugin_abi.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>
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

// A library already in the process (a scan or a click loaded it) is taken as it is: dlopen with
// RTLD_NOLOAD maps no file. Any other file is checked before it is loaded, so that a file cut short
// is refused instead of mapped.
void* open_checked_library(const std::string& path, PluginFault& fault) {
    if (void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        return loaded;
    }
    fault = check_plugin_file(path);
    if (fault != PluginFault::none) {
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        fault = PluginFault::not_loadable;
    }
    return handle;
}

// Loads a library for the scans (reusing one already loaded) and looks its _StartUp up; none, with
// the fault that kept it, when the file is refused, cannot be loaded or has no _StartUp.
PluginStartUp dll_bind(const std::string& path, PluginFault& fault) {
    auto& libraries = loaded_libraries();
    void* handle = nullptr;
    for (const auto& [loaded_path, loaded] : libraries) {
        if (loaded_path == path) {
            handle = loaded;
        }
    }
    bool fresh = handle == nullptr;
    if (fresh) {
        handle = open_checked_library(path, fault);
        if (handle == nullptr) {
            return nullptr;
        }
    }
    void* symbol = dlsym(handle, "_StartUp");
    if (symbol == nullptr) {
        fault = PluginFault::no_start_up;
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

PluginScan scan_plugin_files(const std::string& folder, const std::vector<std::string>& names) {
    PluginScan scan;
    auto* record = static_cast<PluginDescriptor*>(std::calloc(1, sizeof(PluginDescriptor)));
    if (record == nullptr) {
        return scan;
    }
    for (const auto& name : names) {
        PluginFault fault = PluginFault::none;
        PluginStartUp start_up = dll_bind(plugin_path(folder, name), fault);
        if (start_up == nullptr) {
            scan.skipped.push_back({name, fault});
            continue;
        }
        const PluginDescriptor before = *record;
        PluginDescriptor* cell = record;
        start_up(&cell);
        if (cell == nullptr) {
            // The plugin emptied the cell: it failed to start, like one without _StartUp, and gives
            // no row. Blocks it put into the shared record and then replaced are freed all the same.
            free_replaced_blocks(before, *record);
            scan.skipped.push_back({name, PluginFault::failed_to_start});
            continue;
        }
        const PluginDescriptor& d = *cell;
        scan.rows.push_back({name, slot_text(d.plugin_name), slot_bytes(d.plugin_icon),
                             slot_text(d.plugin_text1), slot_text(d.plugin_text2)});
        free_replaced_blocks(before, *record);
    }
    free_replaced_blocks(*record, PluginDescriptor{});
    std::free(record);
    return scan;
}

SkippedPluginLine skipped_plugin_line(const SkippedPlugin& skipped) {
    const char* reason = "";
    switch (skipped.fault) {
    case PluginFault::none:
        break;
    case PluginFault::unreadable:
        reason = "已跳过：无法读取这个文件";
        break;
    case PluginFault::empty:
        reason = "已跳过：文件是空的";
        break;
    case PluginFault::not_elf:
        reason = "已跳过：不是共享库文件";
        break;
    case PluginFault::other_machine:
        reason = "已跳过：这个库不是为本机的处理器或位数编译的";
        break;
    case PluginFault::not_shared_library:
        reason = "已跳过：不是共享库，是其他种类的程序文件";
        break;
    case PluginFault::cut_short:
        reason = "已跳过：文件不完整，比文件头所述的短（可能未复制完）";
        break;
    case PluginFault::not_loadable:
        reason = "已跳过：系统无法载入这个库（可能缺少它所需的库）";
        break;
    case PluginFault::no_start_up:
        reason = "已跳过：库中没有导出函数 _StartUp";
        break;
    case PluginFault::failed_to_start:
        reason = "已跳过：_StartUp 没有给出插件的描述（启动失败）";
        break;
    }
    // File names on this system are UTF-8; the page shows GBK texts.
    return {utf8_to_gbk(skipped.file), gbk(reason)};
}

std::intptr_t invoke_plugin_export(const std::string& path, const std::string& export_name,
                                   std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam) {
    PluginFault fault = PluginFault::none;
    void* handle = open_checked_library(path, fault);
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
