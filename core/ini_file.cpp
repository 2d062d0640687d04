#include "core/ini_file.h"

#include "core/record_file.h"
#include "core/text_ops.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pc {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct IniLines {
    std::vector<std::string> lines; // without their line endings
    std::string eol = "\r\n";
    bool byte_order_mark = false;
};

IniLines split_lines(std::string_view content) {
    IniLines result;
    if (content.starts_with(kByteOrderMark)) {
        result.byte_order_mark = true;
        content.remove_prefix(kByteOrderMark.size());
    }
    std::size_t first_nl = content.find('\n');
    if (first_nl != std::string::npos && (first_nl == 0 || content[first_nl - 1] != '\r')) {
        // Moved in rather than assigned from the literal: GCC 12 reports a false -Wrestrict overlap
        // for assigning a short literal to a std::string in an optimised build.
        result.eol = std::string("\n");
    }
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t nl = content.find('\n', start);
        std::size_t end = nl == std::string::npos ? content.size() : nl;
        std::size_t stop = (end > start && content[end - 1] == '\r') ? end - 1 : end;
        result.lines.emplace_back(content.substr(start, stop - start));
        start = nl == std::string::npos ? content.size() : nl + 1;
    }
    return result;
}

std::string trim_blanks(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool same_name(const std::string& a, const std::string& b) {
    return text_lower(a) == text_lower(b);
}

// The section name when the line is a section header.
bool section_header(const std::string& line, std::string& name) {
    std::string t = trim_blanks(line);
    if (t.size() < 2 || t.front() != '[') {
        return false;
    }
    std::size_t close = t.find(']');
    if (close == std::string::npos) {
        return false;
    }
    name = trim_blanks(t.substr(1, close - 1));
    return true;
}

// The key name and value when the line is a key line.
bool key_line(const std::string& line, std::string& key, std::string& value) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        return false;
    }
    key = trim_blanks(line.substr(0, eq));
    value = trim_blanks(line.substr(eq + 1));
    return !key.empty();
}

std::string unquote(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

struct Location {
    bool section_found = false;
    std::size_t insert_at = 0; // after the section's last non-blank line
    bool key_found = false;
    std::size_t key_index = 0;
    std::string value;
};

Location locate(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
    Location loc;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (section_header(lines[i], name)) {
            if (inside) {
                break;
            }
            inside = same_name(name, section);
            if (inside) {
                loc.section_found = true;
                loc.insert_at = i + 1;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        if (!trim_blanks(lines[i]).empty()) {
            loc.insert_at = i + 1;
        }
        std::string k;
        std::string v;
        if (!loc.key_found && key_line(lines[i], k, v) && same_name(k, key)) {
            loc.key_found = true;
            loc.key_index = i;
            loc.value = v;
        }
    }
    return loc;
}

} // namespace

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

std::string ini_value(const std::string& content, const std::string& section, const std::string& key) {
    Location loc = locate(split_lines(content).lines, section, key);
    return loc.key_found ? unquote(loc.value) : std::string();
}

bool ini_has_section(const std::string& content, const std::string& section) {
    return locate(split_lines(content).lines, section, {}).section_found;
}

std::string ini_read(const std::string& path, const std::string& section, const std::string& key) {
    std::string content;
    if (ini_load(path, content) != IniFileState::read) {
        return {};
    }
    return ini_value(content, section, key);
}

bool ini_write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value) {
    std::string content;
    // A file that could not be read whole would lose what was not read.
    if (ini_load(path, content) == IniFileState::unreadable) {
        return false;
    }
    IniLines file = split_lines(content);
    Location loc = locate(file.lines, section, key);
    std::string line = key + "=" + value;
    if (loc.key_found) {
        file.lines[loc.key_index] = line;
    } else if (loc.section_found) {
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(loc.insert_at), line);
    } else {
        file.lines.push_back("[" + section + "]");
        file.lines.push_back(line);
    }
    std::string out = file.byte_order_mark ? std::string(kByteOrderMark) : std::string();
    for (const auto& l : file.lines) {
        out += l;
        out += file.eol;
    }
    // A failed write never loses the old contents, and nothing found under another name beside the
    // file is written through.
    return file_replace_all(path, out);
}

} // namespace pc
