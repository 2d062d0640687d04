#pragma once
// The time texts the pages share: the date-time box text, the Unix time text of the payment and
// coupon time filters, the display text of a stored payment time and the reading of a date-time text.
// The boxes themselves are filled by register_date_box in the window glue.
#include "core/date_time.h"
#include "core/picture_format.h"

#include <string>
#include <string_view>

namespace pc {

// Which parts format_picker_time writes; any other number counts as picker_date_and_time.
enum PickerPart : int { picker_date_and_time = 1, picker_date_only = 2, picker_time_only = 3 };

// "2018-08-01 09:05:00" with zero fill and both parts (the 19-character box text); without zero fill
// "2018-8-1 9:5:0". The year is never filled. The empty text outside 100-01-01 to 9999-12-31.
std::string format_picker_time(DateTime value, bool zero_fill, int part = picker_date_and_time);

// The whole seconds from the wall-clock time 1970-01-01 08:00:00 to `value` as a signed 32-bit count
// (true Unix time on a UTC+8 machine, whatever zone the machine has). With `fill_to_10` a text shorter
// than 10 characters gets "0"s in front; with `seconds_only` the result is its first 10 characters,
// otherwise three digits of milliseconds follow (always "000": values are read to whole seconds).
// A value beyond the 32-bit count (before 1901-12-14 04:45:52 or after 2038-01-19 11:14:07) gives the
// nearest count that fits, -2147483648 or 2147483647, so a filter bound past either end still bounds
// on the right side of every stored time.
std::string to_unix_time_text(DateTime value = current_date_time(), bool seconds_only = false,
                              bool fill_to_10 = false);

// A date-time box's text as the bound of a range of stored times: ten digits of Unix seconds.
std::string unix_bound(std::string_view box_text);

// The display text of a stored payment time: 10 characters are Unix seconds shown as
// "2018-08-01 10:40:00" (hour on the locale's clock, no AM/PM marker); any other length is
// milliseconds since 1970-01-01 00:00:00 UTC shown in the machine's zone as "2018-8-1 10:40:00". The
// empty text when the time cannot be read.
std::string format_pay_time(std::string_view stored_time);

// Reads "2018-8-1 10:40:00", "1970.01.01 08:00:00", "2018年8月1日10时40分0秒" and the like: year, month,
// day, then optional hour, minute and second, each part followed by an optional separator of its own.
// min_date_time (100-01-01 00:00:00) when the text does not read or names no real date-time.
DateTime to_time(std::string_view text);

} // namespace pc
