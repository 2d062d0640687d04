#include "app/mini_window.h"

#include "core/png_control.h"
#include "form/MiniWindow.h"
#include "runtime/layered_picture.h"
#include "runtime/layered_window_ops.h"
#include "runtime/window.h"

#include <QPointer>

namespace pc {

void show_mini_window_for(ui::Window* hidden) {
    if (hidden != nullptr) {
        hidden->hide();
    }
    if (ui::Window* mini = create_mini_window(hidden)) {
        mini->open_modal();
    }
}

ui::Window* create_mini_window(ui::Window* hidden) {
    ui::Window* mini = ui::Window::load(form::MiniWindow::MiniWindow);
    if (mini == nullptr) {
        return nullptr;
    }
    // The window to bring back may be gone by the time of the double click.
    QPointer<ui::Window> restore(hidden);
    mini->on_created([mini] { init_mini_window(*mini); });
    mini->on_double_click(form::MiniWindow::MiniWindow,
                          [mini, restore] { restore_main_window(*mini, restore.data()); });
    mini->run_created();
    return mini;
}

void init_mini_window(ui::Window& mini) {
    PngControl& skin = mini_window_skin();
    skin.attach(ui::window_handle(mini));
    // Decoded anew for every window: each window owns its background.
    skin.set_back_image_bytes(ui::resource_bytes(mini_window_picture));
    // The top-right corner of the primary display itself, over any panel there.
    const QRect screen = ui::primary_screen_area();
    ui::window_move(mini, screen.x() + ui::screen_width() - ui::window_width(mini), screen.y());
    skin.activate();
}

void restore_main_window(ui::Window& mini, ui::Window* hidden) {
    if (hidden != nullptr) {
        hidden->show();
    }
    ui::window_destroy(mini);
}

} // namespace pc
