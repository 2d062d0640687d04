#pragma once
// The console's rules for turning texts into numbers and numbers into texts. Every one of them
// writes and reads a decimal point whatever the process locale: the application object takes the
// user's locale at start (LC_NUMERIC too), and the texts made here go into lists, totals, exports
// and statements for the server, which all need the point.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Full-width GBK forms (A3A1..A3FE) read as their ASCII characters, the full-width space (A1A1) as a space.
std::string fullwidth_to_ascii(std::string_view gbk_text);

// The longest leading decimal number of the text after full-width forms are read as ASCII:
// optional white space, sign, digits with an optional point, optional exponent. 0 when there is none.
double text_to_number(std::string_view gbk_text);

// The leading decimal integer: optional white space and sign, then digits ("1.5" gives 1). 0 for none.
std::int32_t text_to_int(std::string_view text);

// "%d".
std::string int_to_text(std::int64_t value);
// At most 13 significant digits in the "%.13g" style, exponent with sign and three digits (1e+021).
std::string double_to_text(double value);
// 6 significant digits in the "%.6g" style, exponent with three digits (2.34568e+006).
std::string float_to_text(float value);
// "真" or "假" (GBK).
std::string bool_to_text(bool value);

} // namespace pc
