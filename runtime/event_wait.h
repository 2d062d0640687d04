#pragma once
// A pause that keeps the windows of the calling thread responsive.
#include <cstdint>
#include <functional>

namespace pc::ui {

// Waits `milliseconds` (nothing for 0 or less). On the user-interface thread every event that
// arrives meanwhile is handled, so any handler, even the one that started the wait, can run before
// it returns; on any other thread it is a plain sleep.
void wait_handling_events(std::int64_t milliseconds);

// Handles the user-interface thread's events until `done` gives true, asking it again every
// millisecond or so; false when that has not happened within `timeout_milliseconds`. What waits for
// work that a worker thread finishes through hand-overs (a page's query run, say) uses it.
bool wait_handling_events_until(const std::function<bool()>& done, std::int64_t timeout_milliseconds);

} // namespace pc::ui
