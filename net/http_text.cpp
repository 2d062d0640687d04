/*
 * Text helpers for HTTP messages built on 1-based text_find positions, where 0 means not found.
 * Marker extraction, header-name canonicalising and cookie handling share join and ends_with.
 * cookies_from_headers pulls pairs out of Set-Cookie lines, and merge_cookie_texts combines them
 * with the pairs already held.
 */
#include "net/http_text.h"

#include "core/gbk_text.h"
#include "core/text_ops.h"

namespace pc {
namespace {

const std::string_view kCrLf = "\r\n";

std::string join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += items[i];
    }
    return out;
}

// Every occurrence of `marker` removed, stepping over double-byte characters.
std::string remove_all(std::string_view text, std::string_view marker) {
    std::string out;
    // from is the 1-based start of the next kept stretch; for "aXbX" with marker "X", pos 2 keeps
    // "a" and sets from to 3, pos 4 keeps "b" and sets from to 5, and the tail adds nothing,
    // giving "ab".
    std::size_t from = 1;
    while (std::size_t pos = text_find(text, marker, from)) {
        out += text.substr(from - 1, pos - from);
        from = pos + marker.size();
    }
    if (from - 1 < text.size()) {
        out += text.substr(from - 1);
    }
    return out;
}

// The ASCII space and the full-width space (A1 A1) removed wherever they stand.
std::string remove_spaces(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        // Stepping by whole characters means A1 A1 is matched only at a character boundary, never
        // across the end of one character and the start of the next.
        if (is_gbk_lead(text, pos)) {
            if (text.substr(pos, 2) != "\xA1\xA1") {
                out += text.substr(pos, 2);
            }
            pos += 2;
        } else {
            if (text[pos] != ' ') {
                out += text[pos];
            }
            pos += 1;
        }
    }
    return out;
}

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

std::string text_between(std::string_view text, std::string_view left, std::string_view right,
                         std::size_t start, bool ignore_case) {
    std::size_t left_pos = text_find(text, left, start, ignore_case);
    if (left_pos == 0) {
        return {};
    }
    // inner is the 1-based position just after left; for "a[bc]d" with "[" and "]", left_pos 2
    // gives inner 3, right_pos is 5, and substr(2, 2) yields "bc".
    std::size_t inner = left_pos + left.size();
    std::size_t right_pos = text_find(text, right, inner, ignore_case);
    if (right_pos == 0) {
        return {};
    }
    return std::string(text.substr(inner - 1, right_pos - inner));
}

std::string text_before(std::string_view text, std::string_view marker, std::size_t start, bool ignore_case) {
    std::size_t pos = text_find(text, marker, start, ignore_case);
    return pos == 0 ? std::string() : std::string(text.substr(0, pos - 1));
}

std::string value_after_first_colon(std::string_view text) {
    std::size_t pos = text_find(text, ":");
    // pos is the colon's 1-based position, so substr(pos) starts at the byte after it.
    return pos == 0 ? std::string() : text_trim(text.substr(pos));
}

std::string capitalise_first(std::string_view word) {
    std::string out(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') {
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
}

std::string normalise_header_names(std::string_view header_text) {
    std::string out;
    for (const std::string& line : text_split(header_text, kCrLf)) {
        if (text_find(line, ": ") == 0) {
            continue;
        }
        std::vector<std::string> parts = text_split(line, ": ");
        std::vector<std::string> words = text_split(parts.empty() ? std::string() : parts[0], "-");
        for (std::string& word : words) {
            word = capitalise_first(word);
        }
        out += join(words, "-");
        out += ": ";
        if (parts.size() == 2) {
            out += parts[1];
        }
        out += kCrLf;
    }
    // Every kept line got a CR LF, so the last one is cut; with no kept lines the output stays
    // empty.
    if (ends_with(out, kCrLf)) {
        out.resize(out.size() - kCrLf.size());
    }
    return out;
}

std::string cookie_name(std::string_view pair) {
    std::size_t pos = text_find(pair, "=");
    // pos - 1 bytes precede the "=", so "a=1" yields "a".
    return text_trim(pos == 0 ? pair : pair.substr(0, pos - 1));
}

bool has_cookie_named(const std::vector<std::string>& pairs, std::string_view name) {
    for (const std::string& pair : pairs) {
        if (cookie_name(pair) == name) {
            return true;
        }
    }
    return false;
}

std::size_t index_of_text(const std::vector<std::string>& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            return i + 1;
        }
    }
    return 0;
}

std::string remove_duplicate_items(std::string_view text, std::string_view separator) {
    std::vector<std::string> kept;
    for (std::string& item : text_split(text, separator)) {
        if (index_of_text(kept, item) == 0) {
            kept.push_back(std::move(item));
        }
    }
    return join(kept, separator);
}

std::string merge_cookie_texts(std::string_view old_cookies, std::string_view new_cookies) {
    // Spaces go before splitting, so the later split on "; " sees exactly the separators join
    // wrote.
    const std::vector<std::string> returned = text_split(remove_spaces(new_cookies), ";");
    std::vector<std::string> merged = returned;
    for (std::string& pair : text_split(remove_spaces(old_cookies), ";")) {
        // Names are checked against all returned pairs, deleted ones too: old "a=1; c=5" with new
        // "b=3; c=deleted" drops c=5 here and c=deleted below, giving "b=3; a=1".
        if (!has_cookie_named(returned, cookie_name(pair))) {
            merged.push_back(std::move(pair));
        }
    }
    std::vector<std::string> live;
    for (std::string& pair : merged) {
        if (!ends_with(pair, "=deleted")) {
            live.push_back(std::move(pair));
        }
    }
    return remove_duplicate_items(join(live, "; "), "; ");
}

std::string cookies_from_headers(std::string_view header_text) {
    std::string out;
    for (const std::string& line : text_split(header_text, kCrLf)) {
        // The name must be exactly "Set-Cookie" before the first ": ", so the match is
        // case-sensitive.
        if (text_before(line, ": ") != "Set-Cookie") {
            continue;
        }
        std::string pair = text_find(line, ";") != 0 ? text_between(line, "Set-Cookie:", ";")
                                                     : remove_all(line, "Set-Cookie:");
        out += text_trim(pair);
        out += "; ";
    }
    if (out.size() >= 2) {
        out.resize(out.size() - 2);
    }
    return out;
}

} // namespace pc
