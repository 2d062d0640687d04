#pragma once
// GBK (code page 936) is the text encoding of the database, the files and every text the logic
// handles. Source literals are UTF-8 and pass through gbk() once.
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The GBK bytes of a UTF-8 literal; converted on first use and kept for the life of the process.
const std::string& gbk(std::string_view utf8_literal);

// Conversions at the edges. A character the target cannot hold becomes "?".
std::string utf8_to_gbk(std::string_view utf8);
std::string gbk_to_utf8(std::string_view gbk_bytes);
// The GBK bytes of a UTF-8 text, or none when a character of it has no GBK code (an emoji, say):
// what is typed is stored as typed or not at all, never with "?" in place of a character.
std::optional<std::string> utf8_to_gbk_exact(std::string_view utf8);

// True when the byte at `pos` starts a double-byte GBK character (lead byte with a trail byte after it).
bool is_gbk_lead(std::string_view text, std::size_t pos);

} // namespace pc
