#pragma once
// INI files: section and key names match regardless of ASCII case,
// a missing key reads as "", and writing a key creates the file or section when missing while
// keeping every other line as it was.
//
// Only a regular file of at most ini_file_max_bytes is read (a link is followed to what it names): a
// device, a pipe, a folder or a larger file is unreadable and reads as if every key were missing, and
// is never replaced by a write. A leading UTF-8 byte-order mark is skipped, and kept when written.
#include <cstddef>
#include <string>

namespace pc {

inline constexpr std::size_t ini_file_max_bytes = 1024 * 1024;

enum class IniFileState { missing, unreadable, read };

// The file's bytes, byte-order mark included, in `content` when it can be read.
IniFileState ini_load(const std::string& path, std::string& content);

// The value of a key in the bytes of a file that ini_load read.
std::string ini_value(const std::string& content, const std::string& section, const std::string& key);
// Whether those bytes hold a header of the section.
bool ini_has_section(const std::string& content, const std::string& section);

std::string ini_read(const std::string& path, const std::string& section, const std::string& key);
// False, with the file as it was, when it is unreadable or cannot be written; the new contents are
// written to a file of a fresh name beside it that then replaces it.
bool ini_write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value);

} // namespace pc
