#include "runtime/ui_thread.h"

#include "runtime/window.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace pc::ui {

bool run_on_ui_thread(const std::function<void()>& task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return false;
    }
    if (QThread::currentThread() == app->thread()) {
        task();
        return true;
    }
    return QMetaObject::invokeMethod(
        app, [&task] { task(); }, Qt::BlockingQueuedConnection);
}

WindowRef::WindowRef(Window* window) : window_(window) {}

bool WindowRef::call(const std::function<void(Window&)>& task) const {
    bool alive = false;
    // The pointer is copied here but only read on the user-interface thread, where the window dies.
    QPointer<Window> window = window_;
    run_on_ui_thread([&] {
        if (!window.isNull()) {
            alive = true;
            task(*window);
        }
    });
    return alive;
}

} // namespace pc::ui
