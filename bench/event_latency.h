#pragma once
// How long the window thread's event loop goes without handling events: a timer that should fire
// every few milliseconds, and the longest gap between two of its ticks while it runs. A gap is how
// long a click or a repaint would have waited.
#include "bench_support.h"

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace pc::bench {

// The longest time the event loop may go unanswered while work runs.
inline constexpr double event_gap_limit_milliseconds = 250;

class EventLoopLatency {
  public:
    EventLoopLatency() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    // Starts the timer; call on the window thread just before the work starts.
    void start() {
        longest_ = {};
        last_ = Clock::now();
        timer_.start();
    }

    // Stops the timer and gives the longest gap in milliseconds, the time since the last tick counted.
    double stop() {
        tick();
        timer_.stop();
        return std::chrono::duration<double, std::milli>(longest_).count();
    }

  private:
    void tick() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer timer_;
    Clock::time_point last_;
    Clock::duration longest_{};
};

// A line "name: min, median and max of the runs' longest gaps (target <= 250 ms) ok|OVER", the verdict
// on the median, so that one run held up by a busy machine does not decide it.
inline bool report_event_gaps(const char* name, const std::vector<double>& milliseconds) {
    const Spread s = spread_of(milliseconds);
    const bool ok = s.median <= event_gap_limit_milliseconds;
    std::printf("%-34s min %8.0f ms median %8.0f ms max %8.0f ms  (target <= %.0f ms)  %s\n", name, s.min,
                s.median, s.max, event_gap_limit_milliseconds, ok ? "ok" : "OVER");
    return ok;
}

} // namespace pc::bench
