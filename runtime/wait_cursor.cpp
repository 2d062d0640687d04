#include "runtime/wait_cursor.h"

#include "core/db_wait_notice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <optional>

namespace pc::ui {
namespace {

bool on_window_thread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// The database's wait notice. Waits on one thread follow each other, so the window thread's current
// wait holds the one guard.
void database_wait(bool waiting) {
    if (!on_window_thread()) {
        return;
    }
    static std::optional<WaitCursor> current;
    if (waiting) {
        current.emplace();
    } else {
        current.reset();
    }
}

} // namespace

WaitCursor::WaitCursor() : shown_(on_window_thread()) {
    if (shown_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

WaitCursor::~WaitCursor() {
    if (shown_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void show_wait_cursor_during_database_waits() {
    set_db_wait_notice(database_wait);
}

} // namespace pc::ui
