#include "core/threads.h"

#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace pc {
namespace {

// Open handles. A thread is detached as soon as it starts: joining a worker at exit would deadlock,
// since the worker hands its control reads and writes to the user-interface thread and waits for them,
// while that thread would be waiting for the worker. So a handle is only a name for the caller.
struct HandleTable {
    std::mutex mutex;
    std::set<ThreadHandle> open;
    ThreadHandle last = 0;

    ThreadHandle add() {
        std::lock_guard lock(mutex);
        do {
            last = last == INT32_MAX ? 1 : last + 1;
        } while (open.count(last) != 0);
        open.insert(last);
        return last;
    }

    bool remove(ThreadHandle handle) {
        std::lock_guard lock(mutex);
        return open.erase(handle) == 1;
    }
};

HandleTable& handles() {
    // Never destroyed, so that a handle closed from a thread still running at exit finds it intact.
    static auto* table = new HandleTable;
    return *table;
}

} // namespace

ThreadHandle start_thread(ThreadRoutine routine, std::int32_t parameter) {
    if (!routine) {
        return 0;
    }
    ThreadHandle handle = handles().add();
    try {
        std::thread([routine = std::move(routine), parameter] { routine(parameter); }).detach();
    } catch (const std::system_error&) {
        handles().remove(handle);
        return 0;
    }
    return handle;
}

bool close_thread_handle(ThreadHandle handle) {
    return handle != 0 && handles().remove(handle);
}

} // namespace pc
