#pragma once
// Window operations by role that the layered picture windows and the mini window use: windows
// known by a handle number, the primary display's area, placing and closing a window.
#include <QRect>
#include <cstdint>

namespace pc::ui {

class Window;

// The window's handle: the same number for as long as it lives, never given to another window.
std::uintptr_t window_handle(Window& window);
// Null once the window has gone (or for a number that never was a handle).
Window* window_from_handle(std::uintptr_t handle);

// The primary display's whole area in screen pixels, panels and docks included (the area a
// window can use without covering them is smaller); empty when there is no display.
QRect primary_screen_area();
// The width in pixels of that whole area.
int screen_width();
// Tests: an area to report instead; an empty one gives the display's own back.
void set_primary_screen_area_for_tests(QRect area);

// The window's outer width, frame included.
int window_width(const Window& window);
// Places the window's outer top-left corner; its size is unchanged.
void window_move(Window& window, int left, int top);
// Closes and destroys the window.
void window_destroy(Window& window);

} // namespace pc::ui
