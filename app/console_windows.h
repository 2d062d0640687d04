#pragma once
// The console's own windows: each is loaded from its form, bound to its handlers and set up.
namespace pc::ui {
class Window;
}

namespace pc {

struct LoginState;

// StartWindow: hides itself and opens the login window modally.
ui::Window* create_start_window();
// LoginWindow, loaded and bound (its created handler has run), not yet shown.
ui::Window* create_login_window();
// MainWindow, loaded, bound and set up by init_main_window, not yet shown.
ui::Window* create_main_window();
// The main window while it exists, else null.
ui::Window* main_window();
// Disables the left buttons of the main window's pages the account may not open.
void disable_closed_pages(ui::Window& main, const LoginState& state);

} // namespace pc
