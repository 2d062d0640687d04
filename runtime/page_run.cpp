#include "runtime/page_run.h"

#include "runtime/event_wait.h"
#include "runtime/window.h"

#include <algorithm>
#include <system_error>

namespace pc::ui {
namespace {

// Every page run of the process, for end_page_runs. Registered and removed on the user-interface
// thread (the runs are the pages' static records).
std::vector<PageRun*>& page_runs() {
    static std::vector<PageRun*> runs;
    return runs;
}

} // namespace

PageRun::PageRun(std::vector<const char*> buttons) : buttons_(std::move(buttons)) {
    page_runs().push_back(this);
}

PageRun::~PageRun() {
    wait_for_end(-1);
    std::erase(page_runs(), this);
}

void PageRun::join_finished() {
    if (!running_ && worker_.joinable()) {
        worker_.join();
    }
}

bool PageRun::start(Window& host, Work work) {
    if (running_.exchange(true)) {
        return false;
    }
    // The previous run has ended: its thread is done or returning.
    if (worker_.joinable()) {
        worker_.join();
    }
    std::vector<bool> were_enabled;
    for (const char* button : buttons_) {
        were_enabled.push_back(host.is_enabled(button));
        host.set_enabled(button, false);
    }
    try {
        worker_ = std::thread([this, page = WindowRef(&host), work = std::move(work)]() mutable {
            End end = work(page);
            if (!buttons_.empty() || end) {
                page.call([&](Window& w) {
                    for (const char* button : buttons_) {
                        w.set_enabled(button, true);
                    }
                    if (end) {
                        end(w);
                    }
                });
            }
            // Nothing of the run outlives its end.
            end = nullptr;
            work = nullptr;
            running_ = false;
        });
    } catch (const std::system_error&) {
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            host.set_enabled(buttons_[i], were_enabled[i]);
        }
        running_ = false;
        return false;
    }
    return true;
}

bool PageRun::wait_for_end(std::int64_t timeout_milliseconds) {
    // A negative time-out is a deadline that never expires.
    const bool ended = wait_handling_events_until([this] { return !running_; }, timeout_milliseconds);
    join_finished();
    return ended;
}

void end_page_runs() {
    refuse_hand_overs();
    for (PageRun* run : page_runs()) {
        run->wait_for_end(-1);
    }
}

} // namespace pc::ui
