/*
 * Hides the start window once it is created, then opens the login window modally; destroying the
 * start window closes the login state's connection.
 */
#include "app/console_windows.h"
#include "core/login_state.h"
#include "form/StartWindow.h"
#include "runtime/window.h"

namespace pc {

namespace {

// Runs when the caller calls run_created, which create_start_window leaves to it, and returns only
// once the modal login window has closed.
void run_start_window(ui::Window* start) {
    start->hide();
    if (ui::Window* login = create_login_window()) {
        login->open_modal();
    }
}

void close_start_window() {
    db_close(login_state().connection); // the process-wide connection ends with the start window
}

} // namespace

ui::Window* create_start_window() {
    ui::Window* start = ui::Window::load(form::StartWindow::StartWindow);
    if (start == nullptr) {
        return nullptr;
    }
    start->on_created([start] { run_start_window(start); });
    start->on_destroyed(close_start_window);
    return start;
}

} // namespace pc
