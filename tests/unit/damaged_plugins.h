#pragma once
// Copies of a built plugin damaged inside their own bounds: every header table and segment still lies
// within the file, so the header check passes them, but the tables the system's loader trusts (the
// dynamic section, the symbol and hash tables) point far outside the library or hold wild values.
// Loaded into a process and started, each of them ends it (SIGSEGV).
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <functional>
#include <gtest/gtest.h>
#include <link.h>
#include <string>
#include <vector>

namespace pc::testing {

// An address well inside the process's address space and far from anything mapped there.
inline constexpr ElfW(Addr) far_away = ElfW(Addr){1} << 44;

class PluginImage {
  public:
    explicit PluginImage(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& bytes() const { return bytes_; }

    template <class T> T read(std::size_t offset) const {
        T value{};
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }
    template <class T> void write(std::size_t offset, const T& value) {
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
    }

    ElfW(Ehdr) header() const { return read<ElfW(Ehdr)>(0); }

    ElfW(Phdr) segment(ElfW(Word) type) const {
        const ElfW(Ehdr) h = header();
        for (std::size_t i = 0; i < h.e_phnum; ++i) {
            const auto s = read<ElfW(Phdr)>(h.e_phoff + i * sizeof(ElfW(Phdr)));
            if (s.p_type == type) {
                return s;
            }
        }
        ADD_FAILURE() << "no segment of type " << type;
        return {};
    }

    ElfW(Shdr) section(ElfW(Word) type) const {
        const ElfW(Ehdr) h = header();
        for (std::size_t i = 0; i < h.e_shnum; ++i) {
            const auto s = read<ElfW(Shdr)>(h.e_shoff + i * sizeof(ElfW(Shdr)));
            if (s.sh_type == type) {
                return s;
            }
        }
        ADD_FAILURE() << "no section of type " << type;
        return {};
    }

    // The file offset of the entry of the dynamic section with `tag`.
    std::size_t dynamic_entry(ElfW(Sxword) tag) const {
        const ElfW(Phdr) dynamic = segment(PT_DYNAMIC);
        for (std::size_t at = dynamic.p_offset; at + sizeof(ElfW(Dyn)) <= dynamic.p_offset + dynamic.p_filesz;
             at += sizeof(ElfW(Dyn))) {
            const auto entry = read<ElfW(Dyn)>(at);
            if (entry.d_tag == tag) {
                return at;
            }
            if (entry.d_tag == DT_NULL) {
                break;
            }
        }
        ADD_FAILURE() << "no dynamic entry " << tag;
        return 0;
    }

    void set_dynamic(ElfW(Sxword) tag, ElfW(Xword) value) {
        const std::size_t at = dynamic_entry(tag);
        auto entry = read<ElfW(Dyn)>(at);
        entry.d_un.d_val = value;
        write(at, entry);
    }

    // The file offset that holds the address `address` of the loaded library.
    std::size_t file_offset(ElfW(Addr) address) const {
        const ElfW(Ehdr) h = header();
        for (std::size_t i = 0; i < h.e_phnum; ++i) {
            const auto s = read<ElfW(Phdr)>(h.e_phoff + i * sizeof(ElfW(Phdr)));
            if (s.p_type == PT_LOAD && address >= s.p_vaddr && address - s.p_vaddr < s.p_filesz) {
                return s.p_offset + (address - s.p_vaddr);
            }
        }
        ADD_FAILURE() << "no loaded bytes at " << address;
        return 0;
    }

    // Calls `change` on each entry of the dynamic symbol table after the first (the null symbol).
    void change_symbols(const std::function<void(ElfW(Sym) &)>& change) {
        const ElfW(Shdr) symbols = section(SHT_DYNSYM);
        for (std::size_t at = symbols.sh_offset + sizeof(ElfW(Sym)); at < symbols.sh_offset + symbols.sh_size;
             at += sizeof(ElfW(Sym))) {
            auto symbol = read<ElfW(Sym)>(at);
            change(symbol);
            write(at, symbol);
        }
    }

  private:
    std::string bytes_;
};

struct DamagedPlugin {
    std::string file; // a plugin's file name
    std::string bytes;
};

// One damaged copy of the plugin `bytes` for each kind of damage, named after it.
inline std::vector<DamagedPlugin> damaged_plugins(const std::string& bytes) {
    const struct {
        const char* file;
        std::function<void(PluginImage&)> damage;
    } kinds[] = {
        // Where the loader finds the library's names, symbols, hash table, relocations and
        // initialisers: far away.
        {"strtab_far.lanxiu_main", [](PluginImage& p) { p.set_dynamic(DT_STRTAB, far_away); }},
        {"symtab_far.lanxiu_main", [](PluginImage& p) { p.set_dynamic(DT_SYMTAB, far_away); }},
        {"gnu_hash_far.lanxiu_main", [](PluginImage& p) { p.set_dynamic(DT_GNU_HASH, far_away); }},
        {"rela_far.lanxiu_main", [](PluginImage& p) { p.set_dynamic(DT_RELA, far_away); }},
        {"init_array_far.lanxiu_main", [](PluginImage& p) { p.set_dynamic(DT_INIT_ARRAY, far_away); }},
        // A needed library whose name lies 2 GiB past the string table.
        {"needed_wild.lanxiu_main", [](PluginImage& p) { p.set_dynamic(DT_NEEDED, 0x7FFFFF00); }},
        // Every symbol's name 2 GiB past the string table.
        {"symbol_names_wild.lanxiu_main",
         [](PluginImage& p) { p.change_symbols([](ElfW(Sym) & s) { s.st_name = 0x7FFFFF00; }); }},
        // Every symbol the library defines (_StartUp, _windows) found, at an address far outside it.
        {"symbols_far.lanxiu_main",
         [](PluginImage& p) {
             p.change_symbols([](ElfW(Sym) & s) {
                 if (s.st_shndx != SHN_UNDEF) {
                     s.st_value = far_away;
                 }
             });
         }},
        // A hash table whose Bloom filter has no words: its index mask becomes all ones.
        {"bloom_zero.lanxiu_main",
         [](PluginImage& p) {
             const auto hash =
                 static_cast<ElfW(Addr)>(p.read<ElfW(Dyn)>(p.dynamic_entry(DT_GNU_HASH)).d_un.d_ptr);
             p.write<std::uint32_t>(p.file_offset(hash) + 8, 0);
         }},
    };
    std::vector<DamagedPlugin> damaged;
    for (const auto& kind : kinds) {
        PluginImage image(bytes);
        kind.damage(image);
        damaged.push_back({kind.file, image.bytes()});
    }
    return damaged;
}

} // namespace pc::testing
