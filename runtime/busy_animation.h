#pragma once
// A looping "please wait" animation drawn into a picture box.
namespace pc::ui {

class Window;

// Starts a spinner in the picture box `control` of `window`; it turns until the window is destroyed.
// Nothing happens when there is no such control.
void start_busy_animation(Window& window, const char* control);

} // namespace pc::ui
