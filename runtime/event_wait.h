#pragma once
// A pause that keeps the windows of the calling thread responsive.
#include <cstdint>

namespace pc::ui {

// Waits `milliseconds` (nothing for 0 or less). On the user-interface thread every event that
// arrives meanwhile is handled, so any handler, even the one that started the wait, can run before
// it returns; on any other thread it is a plain sleep.
void wait_handling_events(std::int64_t milliseconds);

} // namespace pc::ui
