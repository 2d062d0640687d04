#include "core/script_date.h"

#include "core/gbk_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <locale.h>

namespace pc {
namespace {

// The largest time a script Date holds, in milliseconds either side of 1970-01-01 00:00:00 UTC.
constexpr double max_script_time = 8.64e15;

constexpr const char* month_abbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* day_abbreviations[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The white space ToNumber skips, as it can occur in a GBK text: the ASCII blanks and the
// ideographic space (A1 A1), U+3000.
std::string_view trim_script_space(std::string_view text) {
    auto blank_at = [&](std::size_t i) -> std::size_t {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
            return 1;
        }
        if (c == '\xA1' && i + 1 < text.size() && text[i + 1] == '\xA1') {
            return 2;
        }
        return 0;
    };
    while (!text.empty()) {
        std::size_t n = blank_at(0);
        if (n == 0) {
            break;
        }
        text.remove_prefix(n);
    }
    // From the end a lone A1 could be the trail byte of another character, so walk forward.
    std::size_t keep = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = blank_at(i);
        if (n == 0) {
            n = is_gbk_lead(text, i) ? 2 : 1;
            keep = i + n;
        }
        i += n;
    }
    return text.substr(0, keep);
}

} // namespace

std::optional<double> script_text_to_number(std::string_view text) {
    // The stored text was spliced into a quoted script literal: a line break or a quote ended the
    // literal early and the statement did not compile, and a backslash is no digit either.
    if (text.find_first_of("\r\n'\\") != std::string_view::npos) {
        return std::nullopt;
    }
    text = trim_script_space(text);
    if (text.empty()) {
        return 0.0;
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        double value = 0;
        for (char c : text.substr(2)) {
            if (!is_hex_digit(c)) {
                return std::nullopt;
            }
            int digit = is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + digit;
        }
        return value;
    }
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    if (rest == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    std::size_t digits = 0;
    std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // The "C" locale: the process locale may write the decimal point as a comma. strtod_l, unlike
    // from_chars, gives infinity for a number too large for a double, as ToNumber does.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    double value = strtod_l(std::string(text.substr(start)).c_str(), nullptr, c_locale);
    return negative ? -value : value;
}

std::string script_date_text(std::string_view stored_text) {
    auto number = script_text_to_number(stored_text);
    if (!number || !std::isfinite(*number) || std::fabs(*number) > max_script_time) {
        return "NaN";
    }
    auto milliseconds = static_cast<std::int64_t>(std::trunc(*number));
    std::int64_t seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    auto utc = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr) {
        return "NaN";
    }
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    long offset_minutes = local.tm_gmtoff / 60;
    std::string zone = "UTC";
    if (offset_minutes != 0) {
        char buffer[32];
        long magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
        std::snprintf(buffer, sizeof buffer, "%c%02ld%02ld", offset_minutes < 0 ? '-' : '+', magnitude / 60,
                      magnitude % 60);
        zone += buffer;
    }
    long long year = static_cast<long long>(local.tm_year) + 1900;
    std::string year_text = year >= 1 ? std::to_string(year) : std::to_string(1 - year) + " B.C.";
    return std::string(day_abbreviations[local.tm_wday]) + " " + month_abbreviations[local.tm_mon] + " " +
           std::to_string(local.tm_mday) + " " + clock + " " + zone + " " + year_text;
}

} // namespace pc
