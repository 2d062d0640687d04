#pragma once
// Text, header and cookie operations of the HTTP client, also used by the JSON object. Texts are
// GBK; positions count bytes from 1 and a search never starts on the second byte of a character.
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The text strictly between the first `left` at or after `start` and the first `right` after it;
// empty when either marker is missing. A start below 1 counts as 1.
std::string text_between(std::string_view text, std::string_view left, std::string_view right,
                         std::size_t start = 1, bool ignore_case = false);

// The text in front of the first `marker` at or after `start`; empty when there is none.
std::string text_before(std::string_view text, std::string_view marker, std::size_t start = 1,
                        bool ignore_case = false);

// Everything after the first ":" of the text, trimmed; empty when there is no colon.
std::string value_after_first_colon(std::string_view text);

// The first byte upper-cased when it is an ASCII letter.
std::string capitalise_first(std::string_view word);

// Header lines in canonical form: lines without ": " dropped, every "-" word of a name capitalised,
// a line whose value holds ": " again keeps its name with an empty value. Lines joined by CR LF.
std::string normalise_header_names(std::string_view header_text);

// The name of a name=value pair: the text before its first "=", trimmed (the whole pair when none).
std::string cookie_name(std::string_view pair);
bool has_cookie_named(const std::vector<std::string>& pairs, std::string_view name);

// Position (from 1) of the first item equal to `text`, 0 when there is none.
std::size_t index_of_text(const std::vector<std::string>& items, std::string_view text);

// The items between separators, each kept only at its first occurrence, joined by the separator.
std::string remove_duplicate_items(std::string_view text, std::string_view separator);

// The cookies a browser would hold after a response: the returned pairs, then the old pairs the
// response did not name; pairs set to "deleted" dropped; spaces removed; joined by "; ".
std::string merge_cookie_texts(std::string_view old_cookies, std::string_view new_cookies);

// The name=value pairs of the "Set-Cookie" lines of a raw header block, joined by "; ".
std::string cookies_from_headers(std::string_view header_text);

} // namespace pc
