/*
 * Checks start_thread and close_thread_handle: the routine gets the parameter passed, or zero when
 * none is passed, each start gives a distinct nonzero handle, a handle closes exactly once,
 * closing neither stops nor waits for the thread, and an empty routine starts nothing and returns
 * 0.
 */
#include "core/threads.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

using namespace pc;

TEST(Threads, RoutineRunsWithItsParameter) {
    std::promise<std::int32_t> seen;
    auto result = seen.get_future();
    ThreadHandle handle = start_thread(
        [&seen](std::int32_t parameter) {
            seen.set_value(parameter);
            return 0;
        },
        -42);
    // Zero is the value for no thread, so a nonzero handle means the start took place.
    ASSERT_NE(handle, 0);
    EXPECT_EQ(result.get(), -42);
    EXPECT_TRUE(close_thread_handle(handle));
}

TEST(Threads, ParameterDefaultsToZero) {
    std::promise<std::int32_t> seen;
    auto result = seen.get_future();
    ThreadHandle handle = start_thread([&seen](std::int32_t parameter) {
        seen.set_value(parameter);
        return 1;
    });
    EXPECT_EQ(result.get(), 0);
    EXPECT_TRUE(close_thread_handle(handle));
}

TEST(Threads, HandlesAreDistinctAndCloseOnce) {
    std::set<ThreadHandle> handles;
    for (int i = 0; i < 8; ++i) {
        ThreadHandle handle = start_thread([](std::int32_t) { return 0; });
        ASSERT_NE(handle, 0);
        handles.insert(handle);
    }
    EXPECT_EQ(handles.size(), 8u);
    for (ThreadHandle handle : handles) {
        EXPECT_TRUE(close_thread_handle(handle));
        // A second close of the same handle fails, as do 0 and a negative value that no start
        // returned.
        EXPECT_FALSE(close_thread_handle(handle));
    }
    EXPECT_FALSE(close_thread_handle(0));
    EXPECT_FALSE(close_thread_handle(-7));
}

TEST(Threads, ClosingNeitherStopsNorWaitsForTheThread) {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    std::promise<std::int32_t> finished;
    auto result = finished.get_future();
    ThreadHandle handle = start_thread(
        [released, &finished](std::int32_t parameter) {
            released.wait();
            finished.set_value(parameter + 1);
            return 0;
        },
        6);
    ASSERT_NE(handle, 0);
    // The thread is blocked until released: closing must return without waiting for it.
    EXPECT_TRUE(close_thread_handle(handle));
    // Releasing only after the close shows the thread kept running: it still adds one to its
    // parameter, 6 + 1 = 7.
    go.set_value();
    EXPECT_EQ(result.get(), 7);
}

TEST(Threads, NoRoutineStartsNoThread) {
    EXPECT_EQ(start_thread(ThreadRoutine{}), 0);
}
