#pragma once
// Mouse and keyboard input as the window system hands it to the program: through the top-level
// window under the pointer (or with the keyboard), so that pop-up grabs, presses that close a
// pop-up and the focus decide where each event lands, as they do for a person.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

// Qt's own entry points for synthesized window-system input (the ones its test library uses).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace pc::test {

inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Event times far enough apart that no two presses make a double click.
inline int next_timestamp() {
    static int timestamp = 1000;
    return timestamp += 500;
}

// A left-button press or release at `at` in `target`'s coordinates, sent to its top-level window.
inline void left_button(QWidget* target, QPoint at, bool press) {
    QWindow* window = target->window()->windowHandle();
    const QPoint global = target->mapToGlobal(at);
    qt_handleMouseEvent(window, window->mapFromGlobal(global), global, press ? Qt::LeftButton : Qt::NoButton,
                        Qt::LeftButton, press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                        Qt::NoModifier, next_timestamp());
    settle();
}

inline void left_click(QWidget* target, QPoint at) {
    left_button(target, at, true);
    left_button(target, at, false);
}

// A key pressed and released in the window that has the keyboard.
inline void key_click(QWidget* window, int qt_key, const QString& text = {}) {
    QWindow* handle = window->window()->windowHandle();
    qt_handleKeyEvent(handle, QEvent::KeyPress, qt_key, Qt::NoModifier, text, false, 1);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, qt_key, Qt::NoModifier, text, false, 1);
    settle();
}

// Runs the event loop until `done` holds or the time is up; true when it held.
inline bool run_until(const std::function<bool()>& done, int milliseconds = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

} // namespace pc::test
