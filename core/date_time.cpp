/*
 * Converts between the console's day-count value and calendar fields. The two civil conversions
 * count days from 1970; make_date_time shifts that count to the value's own day zero and adds the
 * time fraction, and break_date_time reverses this, rounding to the nearest second.
 * current_date_time reads the local clock unless a test has stored a value in the shared atomic,
 * which set_test_clock and clear_test_clock switch.
 */
#include "core/date_time.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>

namespace pc {
namespace {

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t day_zero_from_1970 = -25569;
constexpr std::int64_t last_day = 2958465; // 9999-12-31
constexpr int seconds_per_day = 86400;

// NaN while no test has set the clock.
std::atomic<double> test_now{std::numeric_limits<double>::quiet_NaN()};

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Rounds toward negative infinity where C++ division truncates: floor_div(-1, 12) is -1, not
    // 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// Howard Hinnant's inverse of days_from_civil.
CivilDate civil_from_days(std::int64_t days) {
    // Moves the count so that day 0 starts a 400-year era of 146097 days, in years reckoned from
    // March so that any leap day falls at a year's end.
    days += 719468;
    std::int64_t era = floor_div(days, 146097);
    auto doe = static_cast<unsigned>(days - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
    return {y, static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    std::int64_t era = floor_div(year, 400);
    auto yoe = static_cast<unsigned>(year - era * 400);
    auto mp = static_cast<unsigned>(month > 2 ? month - 3 : month + 9);
    unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateTime make_date_time(int year, int month, int day, int hour, int minute, int second) {
    // Months outside 1-12 carry into the year: month 13 becomes month 1 of the next year, month 0
    // month 12 of the year before; days beyond the month carry through the day count.
    std::int64_t y = year + floor_div(month - 1, 12);
    int m = static_cast<int>((month - 1) - floor_div(month - 1, 12) * 12) + 1;
    std::int64_t days = days_from_civil(y, m, 1) + (day - 1) - day_zero_from_1970;
    std::int64_t seconds = std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
    days += floor_div(seconds, seconds_per_day);
    seconds -= floor_div(seconds, seconds_per_day) * seconds_per_day;
    double time = static_cast<double>(seconds) / seconds_per_day;
    auto whole = static_cast<double>(days);
    // Negative days count backwards while the fraction still counts forwards, so day -2 at 12:00
    // gives -2.5.
    return days >= 0 ? whole + time : whole - time;
}

std::optional<DateTimeFields> break_date_time(DateTime value) {
    if (!std::isfinite(value) || value <= min_date_time - 1 || value >= static_cast<double>(last_day + 1)) {
        return std::nullopt;
    }
    double whole = value < 0 ? std::ceil(value) : std::floor(value);
    // Rounds the fraction to whole seconds; 23:59:59.7 rounds to 86400 and is carried into the
    // next day below.
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * seconds_per_day));
    auto days = static_cast<std::int64_t>(whole);
    if (seconds >= seconds_per_day) {
        seconds -= seconds_per_day;
        ++days; // the next wall-clock day, whichever side of day zero
    }
    // Checked again after the carry, which can push the last day past its end.
    if (days < static_cast<std::int64_t>(min_date_time) || days > last_day) {
        return std::nullopt;
    }
    std::int64_t from_1970 = days + day_zero_from_1970;
    CivilDate date = civil_from_days(from_1970);
    DateTimeFields f;
    f.year = static_cast<int>(date.year);
    f.month = date.month;
    f.day = date.day;
    f.hour = static_cast<int>(seconds / 3600);
    f.minute = static_cast<int>(seconds / 60 % 60);
    f.second = static_cast<int>(seconds % 60);
    f.weekday =
        static_cast<int>(from_1970 + 4 - floor_div(from_1970 + 4, 7) * 7); // 1970-01-01 was a Thursday
    return f;
}

DateTime current_date_time() {
    // NaN is the unset mark, so a test cannot fix the clock at NaN itself.
    double fixed = test_now.load();
    if (!std::isnan(fixed)) {
        return fixed;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return make_date_time(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec);
}

void set_test_clock(DateTime value) {
    test_now.store(value);
}

void clear_test_clock() {
    test_now.store(std::numeric_limits<double>::quiet_NaN());
}

} // namespace pc
