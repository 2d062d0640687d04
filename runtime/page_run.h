#pragma once
// A page's long run on a worker thread: at most one run of a kind at a time, the page's buttons
// disabled until it ends, the worker on a thread of its own (with its own connection, which the work
// opens), its reads and writes of the page handed to the user-interface thread through a WindowRef.
#include "runtime/ui_thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace pc::ui {

class Window;

class PageRun {
  public:
    // What the run leaves on the page, carried out in its last hand-over right after its buttons are
    // enabled again (skipped when the page has gone meanwhile); empty for nothing.
    using End = std::function<void(Window&)>;
    // The run on the worker thread; `page` is the window the run was started from.
    using Work = std::function<End(const WindowRef& page)>;

    // `buttons` name the page's controls that stay disabled while a run goes on (none when the page
    // shows its run otherwise, a wait window say).
    explicit PageRun(std::vector<const char*> buttons = {});
    // Waits for a run still going on and joins its thread.
    ~PageRun();
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;

    // On the user-interface thread: disables the buttons of `host` and starts `work` on a new worker
    // thread. False, with nothing started, while a run goes on; false too when no thread could be
    // started, with the buttons put back as they were.
    bool start(Window& host, Work work);

    // True from a start until its worker has finished with the page; what tests and benchmarks wait on.
    bool running() const { return running_; }

    // Handles the user-interface thread's events until the run has ended and joins its thread; false
    // when it has not ended within `timeout_milliseconds` (negative: no limit).
    bool wait_for_end(std::int64_t timeout_milliseconds);

  private:
    void join_finished();

    std::vector<const char*> buttons_;
    std::atomic<bool> running_{false};
    std::thread worker_;
};

// The end of the message loop: from here no hand-over reaches the user-interface thread (the windows
// are gone), and every page run still going on is waited for and its thread joined.
void end_page_runs();

} // namespace pc::ui
