#include "net/plugin_file_check.h"
#include "net/plugin_host.h"
#include "temp_folder.h"

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <link.h>
#include <vector>

using namespace pc;
using namespace pc::testing;
namespace fs = std::filesystem;

namespace {

std::string good_plugin_bytes() {
    return read_whole_file(fs::path(PC_TEST_PLUGIN_DIR) / "full.lanxiu_main");
}

ElfW(Ehdr) header_of(const std::string& bytes) {
    ElfW(Ehdr) h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

std::string with_header(std::string bytes, const std::function<void(ElfW(Ehdr) &)>& change) {
    ElfW(Ehdr) h = header_of(bytes);
    change(h);
    std::memcpy(bytes.data(), &h, sizeof h);
    return bytes;
}

// Where the program-header table ends, and the start of the page of the last loaded segment: a copy
// cut there holds every header but leaves that page unbacked, which the loader's mapping would touch.
std::size_t program_headers_end(const std::string& bytes) {
    const ElfW(Ehdr) h = header_of(bytes);
    return h.e_phoff + std::size_t{h.e_phnum} * h.e_phentsize;
}
std::size_t last_loaded_page(const std::string& bytes) {
    const ElfW(Ehdr) h = header_of(bytes);
    std::size_t last = 0;
    for (std::size_t i = 0; i < h.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        std::memcpy(&segment, bytes.data() + h.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && segment.p_filesz > 0) {
            last = std::max<std::size_t>(last, segment.p_offset);
        }
    }
    return last & ~std::size_t{0xFFF};
}

} // namespace

// What a file named like a plugin holds, checked by plain reads before anything loads it.
TEST(PluginFileCheck, HeadersMustFitTheFileAndThisMachine) {
    const std::string good = good_plugin_bytes();
    ASSERT_GT(good.size(), last_loaded_page(good));
    ASSERT_GT(last_loaded_page(good), program_headers_end(good));
    using Write = std::function<void(const fs::path&)>;
    auto bytes = [](std::string content) -> Write {
        return [content](const fs::path& p) { write_whole_file(p, content); };
    };
    const struct {
        const char* kind;
        Write make;
        PluginFault fault;
    } cases[] = {
        {"good plugin", bytes(good), PluginFault::none},
        {"its section headers cut off", bytes(good.substr(0, good.size() - 1)), PluginFault::cut_short},
        {"its last loaded segment cut off", bytes(good.substr(0, last_loaded_page(good))),
         PluginFault::cut_short},
        {"its headers only", bytes(good.substr(0, program_headers_end(good))), PluginFault::cut_short},
        {"its ELF header only", bytes(good.substr(0, sizeof(ElfW(Ehdr)))), PluginFault::cut_short},
        {"its first 10 bytes", bytes(good.substr(0, 10)), PluginFault::cut_short},
        {"empty file", bytes(""), PluginFault::empty},
        {"text file", bytes("[plugin]\nname=not a library\n"), PluginFault::not_elf},
        {"Windows DLL", bytes("MZ\x90" + std::string(200, '\0')), PluginFault::not_elf},
        {"32-bit library", bytes(with_header(good, [](auto& h) { h.e_ident[EI_CLASS] = ELFCLASS32; })),
         PluginFault::other_machine},
        {"big-endian library", bytes(with_header(good, [](auto& h) { h.e_ident[EI_DATA] = ELFDATA2MSB; })),
         PluginFault::other_machine},
        {"library for another processor",
         bytes(with_header(
             good, [](auto& h) { h.e_machine = h.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64; })),
         PluginFault::other_machine},
        {"object file", bytes(with_header(good, [](auto& h) { h.e_type = ET_REL; })),
         PluginFault::not_shared_library},
        {"program headers claimed past the end",
         bytes(with_header(good, [](auto& h) { h.e_phnum = 0xFFFF; })), PluginFault::cut_short},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, PluginFault::unreadable},
        {"no file", [](const fs::path&) {}, PluginFault::unreadable},
    };
    TempFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const fs::path file = folder.path / ("p" + std::to_string(n++) + ".lanxiu_main");
        c.make(file);
        EXPECT_EQ(check_plugin_file(file.string()), c.fault);
    }
}

// A scan of a folder holding copies cut short, an empty file and a text file beside a good plugin: the
// good one is listed, the others give no row, and nothing is loaded that could end the process (a copy
// cut in its segments ends it with SIGBUS when mapped).
TEST(PluginFileCheck, ScanSkipsFilesThatFailTheirCheck) {
    const std::string good = good_plugin_bytes();
    TempFolder folder;
    write_whole_file(folder.path / "cut.lanxiu_main", good.substr(0, last_loaded_page(good)));
    write_whole_file(folder.path / "empty.lanxiu_main", "");
    write_whole_file(folder.path / "text.lanxiu_main", "not a library\n");
    fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "full.lanxiu_main", folder.path / "good.lanxiu_main");

    const std::vector<PluginEntry> rows = scan_plugin_files(
        folder.folder(), {"cut.lanxiu_main", "empty.lanxiu_main", "good.lanxiu_main", "text.lanxiu_main"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].file, "good.lanxiu_main");
    // A click on a file that fails its check loads nothing either.
    EXPECT_EQ(invoke_plugin_export(folder.file("cut.lanxiu_main"), "_windows", 0, 0, 0, 0), -1);
    release_plugin_libraries();
}
