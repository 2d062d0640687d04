/*
 * Keeps each number as a dynamic Qt property of the window's root widget, so a value lives as long
 * as that widget and is found again only by its name.
 */
#include "runtime/window_property.h"

#include "runtime/window.h"

#include <QVariant>
#include <QWidget>

namespace pc::ui {

void window_set_property(Window& window, const char* name, std::int64_t value) {
    window.widget()->setProperty(name, QVariant::fromValue<qint64>(value));
}

std::int64_t window_get_property(const Window& window, const char* name) {
    // A name never set reads as an invalid QVariant, which converts to 0.
    return window.widget()->property(name).toLongLong();
}

bool window_has_property(const Window& window, const char* name) {
    return window.widget()->property(name).isValid();
}

std::int64_t window_remove_property(Window& window, const char* name) {
    std::int64_t value = window_get_property(window, name);
    // An invalid value is how Qt removes a dynamic property.
    window.widget()->setProperty(name, QVariant());
    return value;
}

} // namespace pc::ui
