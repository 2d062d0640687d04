#pragma once
// The mini window: a 64 x 64 picture in the top-right corner of the screen that stands in for the
// console while the console is out of the way. A double click brings the console back.
namespace pc::ui {
class Window;
}

namespace pc {

// Hides `hidden` (the main window, from its title bar; null: none) and opens the mini window
// modally; returns once the mini window has closed.
void show_mini_window_for(ui::Window* hidden);

// MiniWindow, loaded, bound and set up (init_mini_window has run), not yet shown. A double click
// makes `hidden` visible again and closes the mini window.
ui::Window* create_mini_window(ui::Window* hidden);
// The created handler: the skin takes the window, shows the stored picture, and the window moves
// to the top-right corner of the primary display's whole area.
void init_mini_window(ui::Window& mini);
// The double-click handler.
void restore_main_window(ui::Window& mini, ui::Window* hidden);

// Where the stored picture is compiled in: a 64 x 64 PNG with an alpha channel.
inline constexpr const char* mini_window_picture = ":/forms/images/mini_logo.png";

} // namespace pc
