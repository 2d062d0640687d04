/*
 * Trims, lower-cases, searches and splits GBK byte strings while stepping over whole characters,
 * so a trail byte is never taken as a space, a letter or the start of a match. Every walk advances
 * by char_length, which reads the lead byte at the current position.
 */
#include "core/text_ops.h"

#include "core/gbk_text.h"

namespace pc {
namespace {

// Only ASCII is folded; any byte outside A..Z, including GBK bytes, is returned as it is.
char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matches_at(std::string_view haystack, std::size_t pos, std::string_view needle, bool ignore_case) {
    if (pos + needle.size() > haystack.size()) {
        return false;
    }
    for (std::size_t k = 0; k < needle.size(); ++k) {
        char a = haystack[pos + k];
        char b = needle[k];
        if (ignore_case ? fold(a) != fold(b) : a != b) {
            return false;
        }
    }
    return true;
}

std::size_t char_length(std::string_view text, std::size_t pos) {
    return is_gbk_lead(text, pos) ? 2 : 1;
}

} // namespace

std::string text_trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        // The bytes are compared directly here, because the scan always stands on a character's
        // first byte.
        if (text[begin] == ' ') {
            begin += 1;
        } else if (text.substr(begin, 2) == "\xA1\xA1") {
            begin += 2;
        } else {
            break;
        }
    }
    // Walk forward character by character to find where the trailing run of spaces starts.
    std::size_t end = begin;
    std::size_t pos = begin;
    while (pos < text.size()) {
        std::size_t len = char_length(text, pos);
        // A1 A1 counts as a space only when it is one whole character; an A1 trail byte followed
        // by an A1 lead byte is kept.
        bool space = text[pos] == ' ' || (len == 2 && text.substr(pos, 2) == "\xA1\xA1");
        pos += len;
        if (!space) {
            // end marks the point just past the last non-space character, so "ab" followed by a
            // full-width space trims to "ab", and all-space text gives empty.
            end = pos;
        }
    }
    return std::string(text.substr(begin, end - begin));
}

std::string text_lower(std::string_view text) {
    std::string out(text);
    for (std::size_t pos = 0; pos < out.size(); pos += char_length(out, pos)) {
        out[pos] = fold(out[pos]);
    }
    return out;
}

std::size_t text_find(std::string_view haystack, std::string_view needle, std::size_t start,
                      bool ignore_case) {
    // A start of 0 is read as 1. Positions are 1-based, so a hit at the first byte returns 1.
    if (start < 1) {
        start = 1;
    }
    // An empty needle finds nothing instead of matching at start.
    if (needle.empty()) {
        return 0;
    }
    for (std::size_t pos = 0; pos < haystack.size(); pos += char_length(haystack, pos)) {
        // Only character starts are tried, and a start past the end returns 0.
        if (pos + 1 >= start && matches_at(haystack, pos, needle, ignore_case)) {
            return pos + 1;
        }
    }
    return 0;
}

std::vector<std::string> text_split(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    if (separator.empty()) {
        if (!text.empty()) {
            items.emplace_back(text);
        }
        return items;
    }
    std::size_t item_start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The separator is matched only at character starts and case-sensitively. For example,
        // "a,,b" split on "," gives a, empty, b, while "a," gives only a.
        if (matches_at(text, pos, separator, false)) {
            items.emplace_back(text.substr(item_start, pos - item_start));
            pos += separator.size();
            item_start = pos;
        } else {
            pos += char_length(text, pos);
        }
    }
    if (item_start < text.size()) {
        items.emplace_back(text.substr(item_start));
    }
    return items;
}

} // namespace pc
