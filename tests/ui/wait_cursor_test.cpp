// The wait cursor: shown while the window thread waits (for the database, say), given back when the
// wait ends, and left alone by the waits of worker threads, which freeze no window.
#include "../db/test_database.h"
#include "core/database.h"
#include "runtime/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace pc;

namespace {

bool wait_cursor_shown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

} // namespace

TEST(WaitCursor, ShownOnTheWindowThreadUntilTheOutermostGuardEnds) {
    ASSERT_FALSE(wait_cursor_shown());
    {
        ui::WaitCursor outer;
        EXPECT_TRUE(wait_cursor_shown());
        {
            ui::WaitCursor inner;
            EXPECT_TRUE(wait_cursor_shown());
        }
        EXPECT_TRUE(wait_cursor_shown());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A worker's guard and a worker's statement leave the windows' cursor as it is, while they last.
TEST(WaitCursor, AWorkersWaitLeavesTheCursorAlone) {
    DbParams params;
    PC_REQUIRE_TEST_DATABASE(params);
    ASSERT_NE(db_wait_notice(), nullptr); // set up as the program sets itself up
    std::atomic<bool> done{false};
    bool answered = false;
    std::thread worker([&] {
        ui::WaitCursor guard;
        DbConnection conn = open_database(params);
        answered = db_query(conn, "SELECT SLEEP(0.3)").is_open();
        done = true;
    });
    bool shown = false;
    while (!done) {
        shown = shown || wait_cursor_shown();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(shown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
