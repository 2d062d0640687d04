#pragma once
// The date-time picker's text rules: which part of a box text the caret stands in, and how a
// picked or typed value replaces the two digits of a time field.
#include "core/date_time.h"

#include <string>

namespace pc {

enum class TimeField { none, date, hour, minute, second };

struct TimeFieldInfo {
    int start = 0;          // caret position of the field's first digit
    int end = 0;            // position after its second digit
    int count = 0;          // values the grid offers
    int highest = 0;        // highest value
    const char* label = ""; // UTF-8; the glue converts it
};

// Positions 0-10 the date, 11-13 the hour, 14-16 the minute, 17-19 the second, else none.
TimeField time_field_at(int caret);
TimeFieldInfo time_field_info(TimeField field);

// The box text with the field's two characters replaced by `value`.
std::string replace_time_field(const std::string& text, TimeField field, const std::string& value);

// The field's new two-character value after `typed` is typed into it (see the rule of three digits).
std::string type_time_digit(const std::string& text, TimeField field, char typed);

// The text with the time part set to 00:00:00 (`maximum` false) or 23:59:59.
std::string set_time_extreme(const std::string& text, bool maximum);

// The date-time moved by whole months (years are 12 months); a day beyond the new month's last day
// becomes that last day; the time of day is kept. Unchanged when the result is out of range.
DateTime add_months(DateTime value, int months);

} // namespace pc
