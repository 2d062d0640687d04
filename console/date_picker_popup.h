#pragma once
// The date-time picker: a month calendar for the date part of a date-time box and a grid of hours,
// minutes or seconds for its time part, opened under the box by where the caret stands.
#include <initializer_list>

namespace pc::ui {
class Window;
}

namespace pc {

// Opens the popup for the box `control` of `window`.
ui::Window* open_date_picker(ui::Window& window, const char* control);
// Makes each of `boxes`, date-time boxes of `window` named by the page that owns them, open the picker
// when the left button is released on it.
void bind_date_boxes(ui::Window& window, std::initializer_list<const char*> boxes);

} // namespace pc
