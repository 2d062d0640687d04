#include "core/time_text.h"

#include "core/gbk_text.h"
#include "core/script_date.h"
#include "core/text_number.h"
#include "core/text_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pc {
namespace {

// The wall-clock time that Unix time texts count from: the epoch as a UTC+8 clock reads it.
DateTime unix_text_epoch() {
    return make_date_time(1970, 1, 1, 8, 0, 0);
}

// Added to the seconds before they are cut, so that a value built from whole seconds, whose day
// fraction is a hair below the exact second, is not counted one second short.
constexpr double second_nudge = 5.787037037037037e-6;

std::string zero_filled(int n, bool fill) {
    std::string text = std::to_string(n);
    return fill && text.size() < 2 ? "0" + text : text;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A left-to-right reader over a date-time text.
class TextReader {
  public:
    explicit TextReader(std::string_view text) : text_(text) {}

    // Up to `max_digits` digits; nothing when there is none.
    std::optional<int> number(std::size_t max_digits) {
        std::size_t start = pos_;
        int value = 0;
        while (pos_ < text_.size() && pos_ - start < max_digits && is_digit(text_[pos_])) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        return pos_ > start ? std::optional<int>(value) : std::nullopt;
    }

    // Steps over one of the separators when the text goes on with it.
    void separator(std::initializer_list<std::string_view> separators) {
        for (std::string_view s : separators) {
            if (text_.substr(pos_, s.size()) == s) {
                pos_ += s.size();
                return;
            }
        }
    }

    bool at_end() const { return pos_ == text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

std::string month_number(const std::string& word) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (word == months[i]) {
            return std::to_string(i + 1);
        }
    }
    return word;
}

// Ten digits of Unix seconds, the form of nearly every stored time, written straight from the
// calendar arithmetic: the same text as the picture formatter gives for them, without its cost for
// each row of a long list. None for any other text.
std::optional<std::string> format_unix_seconds(std::string_view stored_time) {
    if (stored_time.size() != 10) {
        return std::nullopt;
    }
    std::int64_t seconds = 0;
    for (char c : stored_time) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
        seconds = seconds * 10 + (c - '0');
    }
    seconds = std::min<std::int64_t>(seconds, INT32_MAX) + 8 * 3600; // as text_to_int reads it, at UTC+8
    const std::int64_t in_day = seconds % 86400;
    const CivilDate date = civil_from_days(seconds / 86400);
    const int day = date.day;
    const int month = date.month;
    const auto year = static_cast<int>(date.year);
    int hour = static_cast<int>(in_day / 3600);
    if (!uses_24_hour_clock()) {
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    const int fields[] = {month, day, hour, static_cast<int>(in_day / 60 % 60),
                          static_cast<int>(in_day % 60)};
    std::string text = "0000-00-00 00:00:00";
    for (int i = 3, y = year; i >= 0; --i, y /= 10) {
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
    }
    static constexpr std::size_t at[] = {5, 8, 11, 14, 17};
    for (std::size_t i = 0; i < 5; ++i) {
        text[at[i]] = static_cast<char>('0' + fields[i] / 10);
        text[at[i] + 1] = static_cast<char>('0' + fields[i] % 10);
    }
    return text;
}

} // namespace

std::string format_picker_time(DateTime value, bool zero_fill, int part) {
    auto f = break_date_time(value);
    if (!f) {
        return {};
    }
    std::string date = std::to_string(f->year) + "-" + zero_filled(f->month, zero_fill) + "-" +
                       zero_filled(f->day, zero_fill);
    std::string time = zero_filled(f->hour, zero_fill) + ":" + zero_filled(f->minute, zero_fill) + ":" +
                       zero_filled(f->second, zero_fill);
    if (part == picker_date_only) {
        return date;
    }
    if (part == picker_time_only) {
        return time;
    }
    return date + " " + time;
}

std::string to_unix_time_text(DateTime value, bool seconds_only, bool fill_to_10) {
    double seconds = std::trunc((value - unix_text_epoch()) * 86400 + second_nudge);
    std::int32_t count = 0;
    if (seconds >= static_cast<double>(INT32_MAX)) {
        count = INT32_MAX;
    } else if (seconds <= static_cast<double>(INT32_MIN)) {
        count = INT32_MIN;
    } else if (!std::isnan(seconds)) {
        count = static_cast<std::int32_t>(seconds);
    }
    std::string text = std::to_string(count);
    if (fill_to_10 && text.size() < 10) {
        text.insert(0, 10 - text.size(), '0');
    }
    if (seconds_only) {
        return text.substr(0, 10);
    }
    auto fields = break_date_time(value);
    std::string milliseconds = std::to_string(fields ? fields->millisecond : 0);
    return text + std::string(3 - milliseconds.size(), '0') + milliseconds;
}

std::string unix_bound(std::string_view box_text) {
    return to_unix_time_text(to_time(box_text), true, true);
}

std::string format_pay_time(std::string_view stored_time) {
    if (std::optional<std::string> quick = format_unix_seconds(stored_time)) {
        return *quick;
    }
    if (stored_time.size() == 10) {
        DateTime value = unix_text_epoch() + text_to_int(stored_time) / 86400.0;
        return format_with_pictures(value, "yyyy-MM-dd ", uses_24_hour_clock() ? "HH:mm:ss" : "hh:mm:ss");
    }
    std::vector<std::string> words = text_split(script_date_text(stored_time), " ");
    if (words.size() < 6) {
        return {};
    }
    return words[5] + "-" + month_number(words[1]) + "-" + words[2] + " " + words[3];
}

DateTime to_time(std::string_view text) {
    TextReader reader(text);
    auto year = reader.number(4);
    reader.separator({"-", ".", "/", ":", gbk("年")});
    auto month = reader.number(2);
    reader.separator({"-", ".", "/", ":", gbk("月")});
    auto day = reader.number(2);
    if (!year || !month || !day) {
        return min_date_time;
    }
    reader.separator({" ", "-", ".", "/", ":", gbk("日")});
    int time[3] = {0, 0, 0};
    const std::string_view units[3] = {gbk("时"), gbk("分"), gbk("秒")};
    for (int i = 0; i < 3; ++i) {
        auto part = reader.number(2);
        if (!part) {
            break; // this part and the ones after it are missing
        }
        time[i] = *part;
        if (i < 2) {
            reader.separator({"-", ".", "/", ":", units[i]});
        } else {
            reader.separator({units[i]});
        }
    }
    if (!reader.at_end()) {
        return min_date_time;
    }
    if (*year < 100 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 ||
        *day > days_in_month(*year, *month) || time[0] > 23 || time[1] > 59 || time[2] > 59) {
        return min_date_time;
    }
    return make_date_time(*year, *month, *day, time[0], time[1], time[2]);
}

} // namespace pc
