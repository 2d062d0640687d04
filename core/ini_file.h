#pragma once
// INI files with the usual Windows semantics: section and key names match regardless of ASCII case,
// a missing key reads as "", and writing a key creates the file or section when missing while
// keeping every other line as it was.
#include <string>

namespace pc {

std::string ini_read(const std::string& path, const std::string& section, const std::string& key);
bool ini_write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value);

} // namespace pc
