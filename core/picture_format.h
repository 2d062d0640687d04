#pragma once
// Date-time formatting with date and time pictures: the texts of the stored data and the shop ids
// have these shapes, so new ones are made the same way.
//
// Date picture: "d" day 1-31, "dd" 01-31, "ddd"/"dddd" English day name, "M" month 1-12, "MM" 01-12,
// "MMM"/"MMMM" English month name, "y" year of the century 0-99, "yy" 00-99, "yyyy" (or "yyy", or
// longer) the full year. Time picture: "h" hour 1-12, "hh" 01-12, "H" 0-23, "HH" 00-23, "m"/"mm"
// minute, "s"/"ss" second, "t"/"tt" the AM/PM marker. Text in single quotes is copied without the
// quotes ('' is one quote); every other character, double-byte GBK characters included, is copied.
#include "core/date_time.h"

#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The date part (when the date picture has at least 3 bytes) followed directly by the time part
// (when the time picture has at least 3 bytes). With `force_24_hours` "h" and "hh" write 0-23.
// The empty text when the value lies outside 100-01-01 to 9999-12-31. A part that would not fit the
// locale functions' 50-character buffer is left empty, as they leave it.
std::string format_with_pictures(DateTime value, std::string_view date_picture, std::string_view time_picture,
                                 bool force_24_hours = false);

// True when the user's locale shows times on a 24-hour clock.
bool uses_24_hour_clock();

// True when a strftime time format (the locale's T_FMT) shows the hour on a 24-hour clock: it does
// unless it writes the hour with %I, %l or %r.
bool time_format_is_24_hour(std::string_view strftime_format);

// Makes uses_24_hour_clock() answer `value` until clear_test_24_hour_clock() is called.
void set_test_24_hour_clock(bool value);
void clear_test_24_hour_clock();

} // namespace pc
