#pragma once
// Worker threads. A worker ends by returning from its routine; nothing stops a thread from outside.
#include <cstdint>
#include <functional>

namespace pc {

using ThreadHandle = std::int32_t;
using ThreadRoutine = std::function<std::int32_t(std::int32_t)>;

// Runs `routine(parameter)` on a new thread at once. The handle stays valid until it is closed,
// whether or not the thread is still running; 0 when no thread could be started (the routine does
// not run then).
ThreadHandle start_thread(ThreadRoutine routine, std::int32_t parameter = 0);

// Forgets the handle. The thread is neither stopped nor waited for. False for a handle that is not
// open (never given out, or closed already).
bool close_thread_handle(ThreadHandle handle);

} // namespace pc
