#pragma once
// Window operations by role that the layered picture windows and the mini window use: windows
// known by a handle number, the screen's width, placing and closing a window.
#include <cstdint>

namespace pc::ui {

class Window;

// The window's handle: the same number for as long as it lives, never given to another window.
std::uintptr_t window_handle(Window& window);
// Null once the window has gone (or for a number that never was a handle).
Window* window_from_handle(std::uintptr_t handle);

// The width in pixels of the primary screen's available area.
int screen_width();
// Tests: a width to report instead; 0 gives the screen's own back.
void set_screen_width_for_tests(int width);

// The window's outer width, frame included.
int window_width(const Window& window);
// Places the window's outer top-left corner; its size is unchanged.
void window_move(Window& window, int left, int top);
// Closes and destroys the window.
void window_destroy(Window& window);

} // namespace pc::ui
