#include "core/ini_file.h"

#include "core/record_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pc {

IniFileState ini_load(const std::string& path, std::string& content) {
    // Not blocking on open, so a pipe of that name cannot hold the caller until something writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? IniFileState::missing : IniFileState::unreadable;
    }
    struct stat info {};
    bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    static_cast<std::uintmax_t>(info.st_size) <= ini_file_max_bytes;
    std::string bytes;
    bytes.reserve(readable ? static_cast<std::size_t>(info.st_size) : 0);
    // Read to the end, not to the size seen at opening, so a file that grows past the limit meanwhile
    // is still caught.
    char chunk[64 * 1024];
    while (readable) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            readable = n == 0;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
        readable = bytes.size() <= ini_file_max_bytes;
    }
    ::close(fd);
    if (!readable) {
        return IniFileState::unreadable;
    }
    content = std::move(bytes);
    return IniFileState::read;
}

std::string ini_read(const std::string& path, const std::string& section, const std::string& key) {
    std::string content;
    if (ini_load(path, content) != IniFileState::read) {
        return {};
    }
    return IniDocument(content).value(section, key);
}

bool ini_write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value) {
    std::string content;
    // A file that could not be read whole would lose what was not read.
    if (ini_load(path, content) == IniFileState::unreadable) {
        return false;
    }
    const IniText text = split_ini_text(content);
    const IniDocument document(text.lines);
    std::vector<std::string> lines(text.lines.begin(), text.lines.end());
    std::string line = key + "=" + value;
    if (const IniKey* found = document.key(section, key)) {
        lines[found->line] = line;
    } else if (const IniSection* found_section = document.section(section)) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(found_section->end_line), line);
    } else {
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    }
    std::string out = text.byte_order_mark ? std::string(ini_byte_order_mark) : std::string();
    for (const auto& l : lines) {
        out += l;
        out += text.eol;
    }
    // A failed write never loses the old contents, and nothing found under another name beside the
    // file is written through.
    return file_replace_all(path, out);
}

} // namespace pc
