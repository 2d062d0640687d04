/*
 * Runs work on the user-interface thread on behalf of workers. run_on_ui_thread runs the task
 * directly when already on that thread, and otherwise blocks on a queued call to the application
 * object. WindowRef keeps a guarded pointer whose window is checked only inside the handed-over
 * task. One shared flag, set by refuse_hand_overs, stops both blocking and posted hand-overs.
 */
#include "runtime/ui_thread.h"

#include "runtime/window.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>

namespace pc::ui {
namespace {

std::atomic<bool> refused{false};

} // namespace

bool run_on_ui_thread(const std::function<void()>& task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return false;
    }
    if (QThread::currentThread() == app->thread()) {
        task();
        return true;
    }
    if (refused) {
        return false;
    }
    // Capturing task by reference relies on the blocking connection: the caller's frame stays
    // alive until the lambda has run on the other thread.
    return QMetaObject::invokeMethod(
        app, [&task] { task(); }, Qt::BlockingQueuedConnection);
}

void refuse_hand_overs() {
    refused = true;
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

bool WindowRef::post(std::function<void(Window&)> task) const {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || refused) {
        return false;
    }
    return QMetaObject::invokeMethod(
        app,
        [window = window_, task = std::move(task)] {
            if (!window.isNull()) {
                task(*window);
            }
        },
        Qt::QueuedConnection);
}

} // namespace pc::ui
