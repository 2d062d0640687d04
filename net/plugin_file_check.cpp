#include "net/plugin_file_check.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The ELF header of this program itself, which the linker places at the start of its first segment:
// a plugin is loadable only when it was built for the same word size, byte order and processor.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace pc {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

// Closes the file on every way out of the check.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path)
        // Not blocking on open, so a pipe put there under the name cannot hold the page.
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int fd() const { return fd_; }

    // Exactly `size` bytes at `offset`, or false.
    bool read_at(std::uint64_t offset, void* out, std::size_t size) const {
        auto* bytes = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t n = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    int fd_;
};

// Whether `length` bytes from `offset` lie within a file of `size` bytes, without overflow.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

bool same_ident(const Header& h, int index) {
    return h.e_ident[index] == __ehdr_start.e_ident[index];
}

PluginFault check_program_headers(const ReadOnlyFile& file, const Header& h, std::uint64_t size) {
    if (h.e_phentsize != sizeof(ProgramHeader) || h.e_phnum == 0) {
        return PluginFault::not_shared_library; // the loader reads no other table shape
    }
    const std::uint64_t table_bytes = std::uint64_t{h.e_phnum} * sizeof(ProgramHeader);
    if (!within(h.e_phoff, table_bytes, size)) {
        return PluginFault::cut_short;
    }
    std::vector<ProgramHeader> segments(h.e_phnum);
    if (!file.read_at(h.e_phoff, segments.data(), static_cast<std::size_t>(table_bytes))) {
        return PluginFault::unreadable;
    }
    // Every segment that takes bytes from the file (the loaded ones, the dynamic one, the notes) must
    // find them there: the loader maps the loaded ones, and a page past the end is a SIGBUS.
    for (const ProgramHeader& segment : segments) {
        if (segment.p_type != PT_NULL && !within(segment.p_offset, segment.p_filesz, size)) {
            return PluginFault::cut_short;
        }
    }
    return PluginFault::none;
}

PluginFault check_section_headers(const Header& h, std::uint64_t size) {
    // With more sections than the header can count, e_shnum is 0 and the first entry holds the count:
    // that entry at least must be there.
    const std::uint64_t count = h.e_shnum == 0 && h.e_shoff != 0 ? 1 : h.e_shnum;
    return within(h.e_shoff, count * h.e_shentsize, size) ? PluginFault::none : PluginFault::cut_short;
}

} // namespace

PluginFault check_plugin_file(const std::string& path) {
    const ReadOnlyFile file(path);
    struct stat info {};
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return PluginFault::unreadable;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size == 0) {
        return PluginFault::empty;
    }
    Header h{};
    const std::size_t head = size < sizeof h ? static_cast<std::size_t>(size) : sizeof h;
    if (!file.read_at(0, &h, head)) {
        return PluginFault::unreadable;
    }
    if (head < SELFMAG || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) {
        return PluginFault::not_elf;
    }
    if (head < EI_NIDENT) {
        return PluginFault::cut_short;
    }
    if (!same_ident(h, EI_CLASS) || !same_ident(h, EI_DATA)) {
        return PluginFault::other_machine;
    }
    if (head < sizeof h) {
        return PluginFault::cut_short;
    }
    if (h.e_machine != __ehdr_start.e_machine) {
        return PluginFault::other_machine;
    }
    if (h.e_type != ET_DYN) {
        return PluginFault::not_shared_library;
    }
    const PluginFault segments = check_program_headers(file, h, size);
    return segments != PluginFault::none ? segments : check_section_headers(h, size);
}

} // namespace pc
