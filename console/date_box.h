#pragma once
// Date-time boxes: a box holds "2018-08-01 09:05:00", the text the picker writes and the pages read.
#include <string>

namespace pc::ui {
class Window;
}

namespace pc {

// Sets the box `control` of `window` to the current local date-time in the box form. The picker is
// opened by the box's own left-button-release handler, not from here.
void register_date_box(ui::Window& window, const char* control);

// The box's text as the bound of a range of stored times (unix_bound of core/time_text.h).
std::string unix_bound(const ui::Window& window, const char* box);

} // namespace pc
