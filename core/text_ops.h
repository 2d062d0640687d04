#pragma once
// Operations on GBK texts. Positions count bytes from 1; 0 means not found. Double-byte characters
// are stepped over as a whole, so nothing ever matches or changes on the second byte of one.
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Removes leading and trailing ASCII spaces and full-width spaces (A1 A1).
std::string text_trim(std::string_view text);

// ASCII letters lower-cased; double-byte characters untouched.
std::string text_lower(std::string_view text);

// Position (from 1) of the first match of `needle` at or after `start`, or 0. `ignore_case` folds
// ASCII letters only.
std::size_t text_find(std::string_view haystack, std::string_view needle, std::size_t start = 1,
                      bool ignore_case = false);

// Every separator ends an item (two in a row give an empty item); the piece after the last
// separator is an item only when it is not empty. An empty separator gives the whole text.
std::vector<std::string> text_split(std::string_view text, std::string_view separator);

} // namespace pc
