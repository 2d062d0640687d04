#pragma once
// WaitWindow: the small translucent, click-through window that says a query is running.
namespace pc::ui {
class Window;
}

namespace pc {

// Loads, sets up and shows the window without waiting for it; null when the form cannot be loaded.
// Whoever started the wait closes it.
ui::Window* open_wait_window();

} // namespace pc
