#pragma once
// JSON text written the way the console's script library wrote it: no white space, members in the
// order they were added, the script's own escapes and number forms.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace pc {

// The deepest nesting of arrays and objects a value may have. A text that nests deeper is refused
// as if it were no JSON, and no change may build a deeper value, so every walk over a value (its
// text, its copies) stays within a known depth. Far above any text the console reads.
inline constexpr std::size_t kMaxJsonDepth = 512;

// The deepest nesting of "[" and "{" in a UTF-8 JSON text, counting neither inside strings. It
// stops counting as soon as it passes `limit`, so a hostile text costs one pass at most.
std::size_t json_text_depth(std::string_view text, std::size_t limit = kMaxJsonDepth);

// The nesting depth of a value: 0 for a scalar, 1 for an array or object of scalars, and so on.
std::size_t json_value_depth(const nlohmann::ordered_json& value);

// A number as the script's Number.prototype.toString writes it: the shortest digits that read
// back to the same double, fixed notation from 1e-7 up to 1e21 (0.1, 100, 1e+21, 1.5e-7).
std::string js_number_text(double value);

// The compact JSON text of a value (UTF-8, as the value holds it). Numbers that are not finite
// are written as null.
std::string json_text(const nlohmann::ordered_json& value);

} // namespace pc
