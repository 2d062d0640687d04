#pragma once
// SIGTERM and SIGINT (a shutdown, kill, Ctrl+C in the starting terminal) end the program the way
// its own exits do, instead of killing it where it stands: files half written are then removed.
#include <functional>

namespace pc::ui {

// From now on each of the two signals runs `end` on the user-interface thread, from the event loop
// (or from the event pumping of a long export), as soon as that next handles events. The signal
// handler itself only writes a byte to a pipe, which is all it may safely do. Needs the application
// object; a second call replaces `end`. False when the pipe or the handlers could not be set up.
bool on_termination_signals(std::function<void()> end);

} // namespace pc::ui
