#pragma once
// The display text of a stored payment time of other than 10 characters (a millisecond count): the
// text read as a number by the ECMAScript ToNumber rules, then written as the date text below.
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The number a text converts to by the ECMAScript ToNumber rules: surrounding white space ignored,
// the empty text is 0, a decimal literal with optional sign, point and exponent, "Infinity", or a 0x
// hex integer. Nothing when the text is not such a number (NaN).
std::optional<double> script_text_to_number(std::string_view text);

// The date text of the time `stored_text` counts in milliseconds from 1970-01-01 00:00:00 UTC: weekday,
// English month abbreviation, day of month, HH:MM:SS, zone as UTC+hhmm ("UTC" at offset 0), year (years
// before 1 as "N B.C."), in the machine's own time zone, e.g. "Wed Aug 1 10:40:00 UTC+0800 2018". "NaN" when
// the text is not a number or the time lies outside the Date range of +-8.64e15 milliseconds.
std::string script_date_text(std::string_view stored_text);

} // namespace pc
