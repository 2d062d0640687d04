#pragma once
// What keeps a file of the plugins folder from being listed. Its headers are checked with plain reads
// before the file is loaded: loading maps the file's segments into the process, and touching a part
// that the file does not hold (a copy cut short) ends the process with SIGBUS.
#include <cstdint>
#include <string>

namespace pc {

enum class PluginFault : std::uint8_t {
    none,
    unreadable,         // cannot be opened or read, or not a regular file
    empty,              // holds no bytes
    not_elf,            // not an ELF file (a text, a Windows DLL)
    other_machine,      // ELF, but for another word size, byte order or processor than this program
    not_shared_library, // ELF for this machine, but no shared library (an object file, a core dump)
                        // or one without program headers of the loader's shape
    cut_short,          // a header table or a segment lies past the end of the file
};

// Reads the ELF header, the program-header table and the section-header table of the file at `path`
// (never mapping it) and says whether it is a shared library for this program's machine whose
// header tables and segments all lie within the file; none when it is.
PluginFault check_plugin_file(const std::string& path);

} // namespace pc
