/*
 * Converts between numbers and console texts with a fixed decimal point. Reading first folds
 * full-width GBK forms to ASCII, then scans the longest valid number prefix by hand and hands only
 * that span to from_chars, so trailing text is ignored rather than refused. Writing goes through
 * to_chars and widens the exponent to three digits.
 */
#include "core/text_number.h"

#include "core/gbk_text.h"

#include <charconv>
#include <system_error>

namespace pc {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Widens a printf exponent to three digits: "1e+21" -> "1e+021".
std::string widen_exponent(std::string text) {
    auto e = text.find_first_of("eE");
    // A sign is assumed right after the exponent mark, as to_chars writes one. For example,
    // "1e+21" has two exponent digits, so one '0' is inserted after the sign.
    if (e == std::string::npos || e + 2 > text.size()) {
        return text;
    }
    std::size_t digits = text.size() - (e + 2);
    if (digits < 3) {
        text.insert(e + 2, 3 - digits, '0');
    }
    return text;
}

// "%.*g" with the given number of significant digits, always with a decimal point: to_chars writes
// as printf does in the "C" locale, whatever LC_NUMERIC the process runs under (Qt's start-up takes
// the user's locale, and a comma there would turn 50.5 into "50,5", which the totals and the fee
// statement then read as 50 or refuse).
std::string format_g(int digits, double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    // If to_chars fails, the result is the empty text, not a number.
    if (error != std::errc()) {
        return {};
    }
    return widen_exponent(std::string(buffer, end));
}

} // namespace

std::string fullwidth_to_ascii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_gbk_lead(text, i)) {
            auto lead = static_cast<unsigned char>(text[i]);
            auto trail = static_cast<unsigned char>(text[i + 1]);
            // A3A1..A3FE minus 0x80 gives 21..7E, the printable ASCII range. For example,
            // full-width '5' (A3 B5) becomes '5' (0x35).
            if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
                out.push_back(static_cast<char>(trail - 0x80));
            } else if (lead == 0xA1 && trail == 0xA1) {
                out.push_back(' ');
            } else {
                out.append(text.substr(i, 2));
            }
            // Steps past the trail byte, so it is never read as a character of its own.
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

double text_to_number(std::string_view gbk_text) {
    std::string s = fullwidth_to_ascii(gbk_text);
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i])) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::size_t start = i;
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point, such as "-." or "abc", reads as 0.
    if (digits == 0) {
        return 0;
    }
    // The exponent is taken only when at least one digit follows it, so "2e" and "2e+" stop before
    // the 'e' and read as 2.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        if (j < s.size() && is_digit(s[j])) {
            while (j < s.size() && is_digit(s[j])) {
                ++j;
            }
            i = j;
        }
    }
    double value = 0;
    // from_chars sees only the unsigned span from start to i. For a value too large for a double
    // it stores nothing, so value stays 0.
    std::from_chars(s.data() + start, s.data() + i, value, std::chars_format::general);
    return negative ? -value : value;
}

std::int32_t text_to_int(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    while (i < text.size() && is_digit(text[i])) {
        value = value * 10 + (text[i] - '0');
        // The value is clamped at 2^31 as digits arrive, so long runs cannot overflow. That bound
        // lets "-2147483648" come out exactly, while the positive side is cut to INT32_MAX below;
        // for example, "99999999999" gives 2147483647.
        if (value > 0x80000000LL) {
            value = 0x80000000LL;
        }
        ++i;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

std::string int_to_text(std::int64_t value) {
    return std::to_string(value);
}

// 0.1 gives "0.1", and 1e21 gives "1e+021".
std::string double_to_text(double value) {
    return format_g(13, value);
}

// The float is widened to double first, and six digits hide the widening error, so 0.1f gives
// "0.1".
std::string float_to_text(float value) {
    return format_g(6, static_cast<double>(value));
}

std::string bool_to_text(bool value) {
    return value ? gbk("真") : gbk("假");
}

} // namespace pc
