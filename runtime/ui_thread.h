#pragma once
// Hand-overs from a worker thread to the user-interface thread. Controls live on the user-interface
// thread and may be touched only there, so a worker asks that thread to run each read or write and
// waits for it, which also keeps the worker's operations in the order it issued them.
#include <QPointer>
#include <functional>

namespace pc::ui {

class Window;

// Runs `task` on the user-interface thread and returns once it has run: directly when called on that
// thread, otherwise as a blocking queued call. False, without running it, when there is no application.
bool run_on_ui_thread(const std::function<void()>& task);

// From here on run_on_ui_thread runs nothing handed over from another thread and gives false: for the
// end of the message loop, when the windows have gone and the user-interface thread waits for the
// workers' ends instead of serving them.
void refuse_hand_overs();

// A window that a worker may name although the user-interface thread can destroy it at any time: the
// window is looked at only inside the hand-over, where its existence is checked.
class WindowRef {
  public:
    WindowRef() = default;
    // Made on the user-interface thread.
    explicit WindowRef(Window* window);

    // Runs `task` with the window on the user-interface thread; false when the window is gone.
    bool call(const std::function<void(Window&)>& task) const;

    // Queues `task` for the window on the user-interface thread and returns at once, without waiting
    // for a thread that may be busy painting; it runs after every hand-over made before it and before
    // every one made after it, and not at all when the window has gone by then. False when hand-overs
    // are refused or there is no application.
    bool post(std::function<void(Window&)> task) const;

  private:
    QPointer<Window> window_;
};

} // namespace pc::ui
