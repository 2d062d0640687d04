#pragma once
// The size of a window's client area and a window clipped to a rectangle with rounded corners.
namespace pc::ui {

class Window;

// The client area (inside any frame). Always readable for a loaded window.
struct ClientSize {
    int width = 0;
    int height = 0;
};
ClientSize client_size(const Window& window);

// Clips the window, children included, to the rectangle 0, 0, width, height whose corners are
// quarters of an ellipse `corner_width` wide and `corner_height` high. The shape stays as it is
// when the window is resized later.
void set_round_rect_region(Window& window, int width, int height, int corner_width, int corner_height);

} // namespace pc::ui
