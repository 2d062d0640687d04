#include "reporting/wait_window.h"

#include "console/dialogs.h"
#include "form/WaitWindow.h"
#include "runtime/busy_animation.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr std::uint32_t white = 0xFFFFFF;

// Translucent, with its white background see-through and the mouse passing through it, so the page
// under it stays usable while the query runs.
void init_wait_window(ui::Window& window) {
    set_layered_alpha(&window, 200, white, LayeredStyle::layered);
    ui::start_busy_animation(window, form::WaitWindow::图片框1);
}

} // namespace

ui::Window* open_wait_window() {
    ui::Window* window = ui::Window::load(form::WaitWindow::WaitWindow);
    if (window == nullptr) {
        return nullptr;
    }
    window->set_frameless(false);
    window->on_created([window] { init_wait_window(*window); });
    window->run_created();
    window->centre_on_screen();
    window->show();
    return window;
}

} // namespace pc
