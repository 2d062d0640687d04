#pragma once
// The display text of a stored payment time of other than 10 characters (a millisecond count): the
// rules of an ECMAScript Date (ToNumber, then its date text), so such rows read as they always have.
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The number a JScript string converts to (ToNumber): surrounding white space ignored, the empty text
// is 0, a decimal literal with optional sign, point and exponent, "Infinity", or a 0x hex integer.
// Nothing when the text is not such a number (the script engine's NaN).
std::optional<double> script_text_to_number(std::string_view text);

// The JScript Date text of a Date whose time was set from `stored_text`: weekday, English month
// abbreviation, day of month, HH:MM:SS, zone as UTC+hhmm ("UTC" at offset 0), year (years before 1 as
// "N B.C."), in the machine's own time zone, e.g. "Wed Aug 1 10:40:00 UTC+0800 2018". "NaN" when the
// text is not a number or the time lies outside the Date range of +-8.64e15 milliseconds.
std::string script_date_text(std::string_view stored_text);

} // namespace pc
