/*
 * Sets a window's date-time box to the current local time, and reads a box's text as the bound of
 * a stored-time range.
 */
#include "console/date_box.h"

#include "core/time_text.h"
#include "runtime/window.h"

namespace pc {

void register_date_box(ui::Window& window, const char* control) {
    window.set_text(control, format_picker_time(current_date_time(), true, picker_date_and_time));
}

std::string unix_bound(const ui::Window& window, const char* box) {
    return unix_bound(window.text(box));
}

} // namespace pc
