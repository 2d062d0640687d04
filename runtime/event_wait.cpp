#include "runtime/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace pc::ui {

void wait_handling_events(std::int64_t milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    // A timer may fire a little early and a handler may quit a loop it did not start: the deadline,
    // not the timer, says when the wait is over.
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // A day at a time: a timer's interval is an int of milliseconds.
        timer.start(std::chrono::milliseconds(std::min<qint64>(deadline.remainingTime(), 86'400'000)));
        loop.exec();
    }
}

bool wait_handling_events_until(const std::function<bool()>& done, std::int64_t timeout_milliseconds) {
    QDeadlineTimer deadline(timeout_milliseconds, Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        wait_handling_events(1);
    }
    return true;
}

} // namespace pc::ui
