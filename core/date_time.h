#pragma once
// The console's date-time value: days since 1899-12-30 00:00:00 as a double, the fraction being the
// time of day. It carries no zone and always means the machine's local wall-clock time. Before
// 1899-12-30 the whole part counts days backwards and the fraction still counts the time of day
// forwards (-1.25 is 1899-12-29 06:00:00).
#include <cstdint>
#include <optional>

namespace pc {

using DateTime = double;

struct DateTimeFields {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0; // 0-59
    int second = 0; // 0-59
    // Always 0: the breakdown rounds to the nearest second, like the calendar breakdown the stored
    // texts were made with, so a value built from whole seconds never reads as one second early.
    int millisecond = 0;
    int weekday = 0; // 0 = Sunday
};

// 100-01-01 00:00:00, the value that stands for "no date-time" when a text does not read.
inline constexpr DateTime min_date_time = -657434.0;

// Days between 1970-01-01 and the given date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, int month, int day);

// The date `days` after 1970-01-01 (before it when negative): the inverse of days_from_civil.
struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};
CivilDate civil_from_days(std::int64_t days);

// The value of a wall-clock time. The fields are not checked; out-of-range ones carry over.
DateTime make_date_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The calendar fields of a value rounded to the nearest second; none outside 100-01-01 00:00:00 to
// 9999-12-31 23:59:59 or for a value that is not a number.
std::optional<DateTimeFields> break_date_time(DateTime value);

// The current local wall-clock time in whole seconds, or the time a test has set.
DateTime current_date_time();

// Makes current_date_time() return `value` until clear_test_clock() is called.
void set_test_clock(DateTime value);
void clear_test_clock();

} // namespace pc
