#pragma once
// INI files: section and key names match regardless of ASCII case,
// a missing key reads as "", and writing a key creates the file or section when missing while
// keeping every other line as it was.
//
// Only a regular file of at most ini_file_max_bytes is read (a link is followed to what it names): a
// device, a pipe, a folder or a larger file is unreadable and reads as if every key were missing, and
// is never replaced by a write. A leading UTF-8 byte-order mark is skipped, and kept when written.
#include "core/ini_document.h"

#include <cstddef>
#include <string>

namespace pc {

inline constexpr std::size_t ini_file_max_bytes = 1024 * 1024;

enum class IniFileState { missing, unreadable, read };

// The file's bytes, byte-order mark included, in `content` when it can be read: parse them with
// IniDocument.
IniFileState ini_load(const std::string& path, std::string& content);

// The value of one key of the file (see IniDocument for the reading rules); a caller that reads
// several keys loads the file once and looks them up in one IniDocument.
std::string ini_read(const std::string& path, const std::string& section, const std::string& key);
// False, with the file as it was, when it is unreadable or cannot be written; the new contents are
// written to a file of a fresh name beside it that then replaces it.
bool ini_write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value);

} // namespace pc
