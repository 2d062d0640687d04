/*
 * Gives windows stable numeric handles, reports the primary screen's area and wraps a few window
 * operations. A handle is made on first request, stored on the widget as a property so later
 * requests return the same number, and kept in a process-wide table of guarded pointers until the
 * widget is destroyed. Tests can replace the screen area; an empty override means the real primary
 * screen.
 */
#include "runtime/layered_window_ops.h"

#include "runtime/window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <map>

namespace pc::ui {
namespace {

constexpr const char* handle_property = "_pc_window_handle";

struct Handles {
    std::uintptr_t next = 1;
    std::map<std::uintptr_t, QPointer<Window>> windows;
};

Handles& handles() {
    static Handles h;
    return h;
}

QRect& screen_area_override() {
    static QRect area;
    return area;
}

} // namespace

std::uintptr_t window_handle(Window& window) {
    QWidget* w = window.widget();
    QVariant held = w->property(handle_property);
    if (held.isValid()) {
        return static_cast<std::uintptr_t>(held.toULongLong());
    }
    Handles& h = handles();
    std::uintptr_t handle = h.next++;
    h.windows.emplace(handle, QPointer<Window>(&window));
    w->setProperty(handle_property, QVariant::fromValue<qulonglong>(handle));
    // The entry goes with the window, so the table does not grow with every window ever opened.
    QObject::connect(w, &QObject::destroyed, [handle] { handles().windows.erase(handle); });
    return handle;
}

Window* window_from_handle(std::uintptr_t handle) {
    auto it = handles().windows.find(handle);
    // Null for an unknown handle, or for a window already deleted, the guarded pointer then being
    // null.
    return it == handles().windows.end() ? nullptr : it->second.data();
}

QRect primary_screen_area() {
    if (!screen_area_override().isEmpty()) {
        return screen_area_override();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the area is empty, so screen_width gives 0.
    return screen == nullptr ? QRect() : screen->geometry();
}

int screen_width() {
    return primary_screen_area().width();
}

void set_primary_screen_area_for_tests(QRect area) {
    screen_area_override() = area;
}

int window_width(const Window& window) {
    return window.widget()->frameGeometry().width();
}

void window_move(Window& window, int left, int top) {
    window.widget()->move(left, top);
}

void window_destroy(Window& window) {
    // The widget is deleted once closed, and its destruction also erases its handle entry.
    window.widget()->setAttribute(Qt::WA_DeleteOnClose);
    window.widget()->close();
}

} // namespace pc::ui
