#pragma once
// The date-time picker: a month calendar for the date part of a date-time box and a grid of hours,
// minutes or seconds for its time part, opened under the box by where the caret stands.
namespace pc::ui {
class Window;
}

namespace pc {

// Opens the popup for the box `control` of `window`.
ui::Window* open_date_picker(ui::Window& window, const char* control);
// Makes every date-time box of the main window open the picker when the left button is released.
void bind_date_boxes(ui::Window& main);

} // namespace pc
