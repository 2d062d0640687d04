#include "core/ini_file.h"

#include "core/text_ops.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace pc {
namespace {

struct IniLines {
    std::vector<std::string> lines; // without their line endings
    std::string eol = "\r\n";
    bool exists = false;
};

IniLines read_lines(const std::string& path) {
    IniLines result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return result;
    }
    result.exists = true;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string content = buffer.str();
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
        result.lines.push_back(content.substr(start, stop - start));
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

std::string ini_read(const std::string& path, const std::string& section, const std::string& key) {
    IniLines file = read_lines(path);
    Location loc = locate(file.lines, section, key);
    return loc.key_found ? unquote(loc.value) : std::string();
}

bool ini_write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value) {
    IniLines file = read_lines(path);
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
    // Written beside the file and renamed over it, so a failed write never loses the old contents.
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        for (const auto& l : file.lines) {
            out << l << file.eol;
        }
        if (!out.flush()) {
            std::remove(temp.c_str());
            return false;
        }
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

} // namespace pc
