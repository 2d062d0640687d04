/*
 * Edits the text of a date-time box whose time part, hh:mm:ss, starts at position 11.
 * time_field_at maps a caret position to a field, and time_field_info gives that field's span and
 * value range. replace_time_field and type_time_digit use the span to splice in or work out the
 * field's two digits, while set_time_extreme rewrites the whole time part. add_months works on the
 * numeric value instead, through the calendar breakdown.
 */
#include "core/date_picker.h"

#include "core/text_number.h"

namespace pc {
namespace {

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Only February depends on the year; month must be 1-12 because it indexes the table directly.
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// The leading decimal integer of a text of digits, as the text-to-integer rule reads it.
int leading_int(const std::string& text) {
    return text_to_int(text);
}

} // namespace

TimeField time_field_at(int caret) {
    if (caret >= 0 && caret <= 10) {
        return TimeField::date;
    }
    if (caret >= 11 && caret <= 13) {
        return TimeField::hour;
    }
    if (caret >= 14 && caret <= 16) {
        return TimeField::minute;
    }
    if (caret >= 17 && caret <= 19) {
        return TimeField::second;
    }
    return TimeField::none;
}

TimeFieldInfo time_field_info(TimeField field) {
    switch (field) {
    case TimeField::hour:
        return {11, 13, 24, 23, "小时"};
    case TimeField::minute:
        return {14, 16, 60, 59, "分钟"};
    case TimeField::second:
        return {17, 19, 60, 59, "秒钟"};
    case TimeField::date:
    case TimeField::none:
        break;
    }
    // Date and none get a count of 0, which replace_time_field takes as no time field, returning
    // the text unchanged.
    return {};
}

std::string replace_time_field(const std::string& text, TimeField field, const std::string& value) {
    TimeFieldInfo info = time_field_info(field);
    if (info.count == 0) {
        return text;
    }
    const auto start = static_cast<std::size_t>(info.start);
    const auto end = static_cast<std::size_t>(info.end);
    // When the text is shorter than the field's start, the value is simply appended to the whole
    // text.
    std::string result = text.substr(0, std::min(start, text.size())) + value;
    if (text.size() > end) {
        result += text.substr(end);
    }
    return result;
}

std::string type_time_digit(const std::string& text, TimeField field, char typed) {
    TimeFieldInfo info = time_field_info(field);
    const auto start = static_cast<std::size_t>(info.start);
    std::string digits = (start < text.size() ? text.substr(start, 2) : std::string()) + typed;
    // Leading digits are dropped, at most two, while the number is too big: hour 23 with 5 typed
    // reads 235, then 35, then 5, giving 05; minute 45 with 7 typed reads 457, then 57.
    for (int drop = 0; drop < 2 && leading_int(digits) > info.highest; ++drop) {
        digits.erase(0, 1);
    }
    std::string value = std::to_string(leading_int(digits));
    return value.size() == 1 ? "0" + value : value;
}

std::string set_time_extreme(const std::string& text, bool maximum) {
    std::string result =
        text.substr(0, std::min<std::size_t>(11, text.size())) + (maximum ? "23:59:59" : "00:00:00");
    if (text.size() > 19) {
        result += text.substr(19);
    }
    return result;
}

DateTime add_months(DateTime value, int months) {
    std::optional<DateTimeFields> f = break_date_time(value);
    if (!f) {
        return value;
    }
    // Counting months from year 0 lets the division carry whole years; the total is positive
    // whenever the year check below passes, so truncating division and modulo are exact here.
    int total = f->year * 12 + (f->month - 1) + months;
    int year = total / 12;
    int month = total % 12 + 1;
    if (year < 100 || year > 9999) {
        return value;
    }
    // Day 31 moved into a 30-day month becomes day 30.
    int day = std::min(f->day, days_in_month(year, month));
    return make_date_time(year, month, day, f->hour, f->minute, f->second);
}

} // namespace pc
