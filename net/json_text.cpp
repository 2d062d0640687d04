/*
 * Writes values as compact JSON text in the script library's manner and measures how deeply arrays
 * and objects nest. json_text hands the value to write_value, which calls itself once per nesting
 * level, writes numbers through js_number_text and strings and keys through write_string.
 * write_string walks the UTF-8 text one code point at a time with next_code_point and escapes what
 * escaped_as_unicode selects. json_text_depth counts brackets in unparsed text, while
 * json_value_depth walks an already parsed value with an explicit stack. No state is kept between
 * calls.
 */
#include "net/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace pc {
namespace {

// The characters the script library escapes besides the quote, the backslash and U+0000..U+001F:
// the C1 controls and the invisible formatting characters that some parsers take as line breaks.
bool escaped_as_unicode(std::uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

// Decodes the UTF-8 sequence at `pos`; a malformed byte reads as itself, one byte long.
std::uint32_t next_code_point(const std::string& s, std::size_t& pos) {
    auto b = static_cast<unsigned char>(s[pos]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4; a continuation byte or 0xF8 and above gives 0 and is read as a lone byte.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A sequence that would run past the end of the text is also read one byte at a time.
    if (n <= 1 || pos + n > s.size()) {
        pos += 1;
        return b;
    }
    // Keeps the payload bits of the lead byte: 0x1F for n = 2, 0x0F for 3, 0x07 for 4. For C3 A9
    // this gives (0x03 << 6) | 0x29 = 0xE9.
    std::uint32_t c = b & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) {
        auto t = static_cast<unsigned char>(s[pos + i]);
        if ((t & 0xC0) != 0x80) {
            pos += 1;
            return b;
        }
        c = (c << 6) | (t & 0x3F);
    }
    pos += n;
    return c;
}

void write_string(const std::string& s, std::string& out) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (std::size_t pos = 0; pos < s.size();) {
        // The start is kept so that a character needing no escape is copied as its original bytes.
        std::size_t start = pos;
        std::uint32_t c = next_code_point(s, pos);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\b':
            out += "\\b";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\f':
            out += "\\f";
            continue;
        case '\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        if (escaped_as_unicode(c)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += hex[(c >> shift) & 0xF];
            }
        } else {
            out.append(s, start, pos - start);
        }
    }
    out += '"';
}

void write_value(const nlohmann::ordered_json& value, std::string& out) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case Type::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Type::number_integer:
    case Type::number_unsigned:
    case Type::number_float: {
        double d = value.get<double>();
        out += std::isfinite(d) ? js_number_text(d) : "null";
        return;
    }
    case Type::string:
        write_string(value.get_ref<const std::string&>(), out);
        return;
    case Type::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            write_value(element, out);
        }
        out += ']';
        return;
    }
    case Type::object: {
        out += '{';
        bool first = true;
        // ordered_json iterates members in the order they were added.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) {
                out += ',';
            }
            first = false;
            write_string(it.key(), out);
            out += ':';
            write_value(it.value(), out);
        }
        out += '}';
        return;
    }
    // Null and every remaining type are written as null.
    default:
        out += "null";
        return;
    }
}

} // namespace

std::string js_number_text(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Both +0 and -0 become "0".
    if (value == 0) {
        return "0";
    }
    std::string sign = value < 0 ? "-" : "";
    char buffer[64];
    // Scientific form without a precision gives the shortest digits that read back to the same
    // double, e.g. 123.5 as "1.235e+02".
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    // The shortest round-trip digits and the decimal exponent n with value = 0.digits * 10^n.
    std::size_t e = sci.find('e');
    // Joins the digit before the point with those after it: "1.235e+02" gives "1235".
    std::string digits = sci.substr(0, 1) + (e > 2 ? sci.substr(2, e - 2) : std::string());
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int k = static_cast<int>(digits.size());
    // The exponent is one more than the scientific one: 123.5 gives n = 3.
    const int n = std::stoi(sci.substr(e + 1)) + 1;
    // A whole number: 1200 has digits "12", k = 2, n = 4, and is padded with two zeros to "1200".
    if (k <= n && n <= 21) {
        return sign + digits + std::string(static_cast<std::size_t>(n - k), '0');
    }
    // The point falls inside the digits: 123.5 gives "123" + "." + "5".
    if (0 < n && n <= 21) {
        return sign + digits.substr(0, static_cast<std::size_t>(n)) + "." +
               digits.substr(static_cast<std::size_t>(n));
    }
    // Leading zeros after the point: 0.00015 has n = -3 and becomes "0.000" + "15".
    if (-6 < n && n <= 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    }
    // Everything else takes exponent form: 1.5e-7 has n = -6 and becomes "1.5e-7", while 1e21 has
    // n = 22 and becomes "1e+21".
    const int exponent = n - 1;
    std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
    return sign + mantissa + "e" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

std::size_t json_text_depth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                // Returns limit + 1 as soon as the limit is passed, without reading the rest of
                // the text.
                return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::size_t json_value_depth(const nlohmann::ordered_json& value) {
    // Walked with a list of pending containers rather than by recursion.
    std::vector<std::pair<const nlohmann::ordered_json*, std::size_t>> pending;
    std::size_t deepest = 0;
    if (value.is_structured()) {
        // A scalar root never enters the list, so its depth stays 0.
        pending.emplace_back(&value, 1);
    }
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        // Iterating an object visits its member values, not its keys.
        for (const auto& child : *node) {
            if (child.is_structured()) {
                pending.emplace_back(&child, depth + 1);
            }
        }
    }
    return deepest;
}

std::string json_text(const nlohmann::ordered_json& value) {
    std::string out;
    write_value(value, out);
    return out;
}

} // namespace pc
