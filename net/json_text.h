#pragma once
// JSON text written the way the console's script library wrote it: no white space, members in the
// order they were added, the script's own escapes and number forms.
#include <nlohmann/json.hpp>

#include <string>

namespace pc {

// A number as the script's Number.prototype.toString writes it: the shortest digits that read
// back to the same double, fixed notation from 1e-7 up to 1e21 (0.1, 100, 1e+21, 1.5e-7).
std::string js_number_text(double value);

// The compact JSON text of a value (UTF-8, as the value holds it). Numbers that are not finite
// are written as null.
std::string json_text(const nlohmann::ordered_json& value);

} // namespace pc
