#pragma once
// The console's own windows: each is loaded from its form, bound to its handlers and set up.
namespace pc::ui {
class Window;
}

namespace pc {

// StartWindow: hides itself and opens the login window modally.
ui::Window* create_start_window();
// LoginWindow, loaded and bound (its created handler has run), not yet shown.
ui::Window* create_login_window();
// MainWindow, loaded, bound and set up by init_main_window, not yet shown.
ui::Window* create_main_window();
// The main window while it exists, else null.
ui::Window* main_window();

} // namespace pc
