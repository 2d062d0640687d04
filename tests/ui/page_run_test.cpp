/*
 * Tests ui::PageRun, which runs a page's work on a worker and applies what the work returns to the
 * page. While a run is going, its buttons are disabled and a second start is refused. Its end
 * re-enables every listed button. The tests also check that a WindowRef stops reaching a page once
 * that page is deleted, and that closures posted through it are applied in order. Each test spins
 * its worker on the shared let_go flag, so it can observe the running state before releasing the
 * worker.
 */
#include "form/CouponStatsPage.h"
#include "runtime/page_run.h"
#include "runtime/window.h"
#include "ui_fixture.h"

#include <atomic>
#include <thread>

using namespace pc;
using pc::test::WindowTest;

namespace {

constexpr const char* query_button = form::CouponStatsPage::券码查询;
constexpr const char* export_button = form::CouponStatsPage::券码导出;
constexpr const char* label = form::CouponStatsPage::微信商城标签;

class PageRunTest : public WindowTest {
  protected:
    ui::Window* page = nullptr;
    // The worker polls this flag every millisecond and cannot finish until the test sets it, so
    // the checks made while it is still false see the run in progress.
    std::atomic<bool> let_go{false};
    // Counts work bodies that actually started; a refused start must leave it unchanged.
    std::atomic<int> works{0};

    void SetUp() override {
        WindowTest::SetUp();
        page = ui::Window::load(form::CouponStatsPage::CouponStatsPage);
        ASSERT_NE(page, nullptr);
    }

    // A run that holds its worker until the test lets it go, then leaves `left` on the page's label.
    ui::PageRun::Work held_work(std::string left) {
        // `left` is captured by value because the lambda runs on the worker after held_work has
        // returned.
        return [this, left](const ui::WindowRef&) -> ui::PageRun::End {
            ++works;
            while (!let_go) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The work hands back this closure as its End; the label only changes once the run
            // applies it, which the test checks after wait_for_end.
            return [left](ui::Window& w) { w.set_text(label, left); };
        };
    }
};

TEST_F(PageRunTest, OneRunAtATimeWithItsButtonsDisabledUntilItsEnd) {
    ui::PageRun run({query_button, export_button});
    page->set_enabled(export_button, false);
    ASSERT_TRUE(run.start(*page, held_work("first")));
    EXPECT_TRUE(run.running());
    EXPECT_FALSE(page->is_enabled(query_button));
    EXPECT_FALSE(page->is_enabled(export_button));
    // Refused because the first worker is still spinning; works staying at 1 later shows that the
    // second body never ran.
    EXPECT_FALSE(run.start(*page, held_work("second")));
    // The 20 ms wait times out and returns false while the worker is held.
    EXPECT_FALSE(run.wait_for_end(20));

    let_go = true;
    ASSERT_TRUE(run.wait_for_end(10'000));
    EXPECT_FALSE(run.running());
    EXPECT_EQ(works, 1);
    EXPECT_EQ(page->text(label), "first");
    // Every button back, whatever it was before: what the run offers, its end decides.
    EXPECT_TRUE(page->is_enabled(query_button));
    EXPECT_TRUE(page->is_enabled(export_button));

    // The next run starts once the last has ended.
    ASSERT_TRUE(run.start(*page, held_work("again")));
    ASSERT_TRUE(run.wait_for_end(10'000));
    EXPECT_EQ(page->text(label), "again");
}

TEST_F(PageRunTest, APageClosedDuringTheRunGetsNoEnd) {
    ui::PageRun run({query_button});
    std::atomic<bool> page_answered{true};
    ASSERT_TRUE(run.start(*page, [&](const ui::WindowRef& ref) -> ui::PageRun::End {
        while (!let_go) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The page was deleted before let_go was set, so call reaches no window and returns false;
        // the End returned below has no page to be applied to.
        page_answered = ref.call([](ui::Window&) {});
        return [](ui::Window& w) { w.set_text(label, "too late"); };
    }));
    // Deleted while the worker is still spinning, so the run is mid-flight when its page goes
    // away.
    delete page;
    let_go = true;
    ASSERT_TRUE(run.wait_for_end(10'000));
    EXPECT_FALSE(page_answered);
}

TEST_F(PageRunTest, APostedHandOverIsInPlaceForTheNextOne) {
    ui::PageRun run;
    std::string seen;
    ASSERT_TRUE(run.start(*page, [&](const ui::WindowRef& ref) -> ui::PageRun::End {
        for (const char* text : {"1", "12", "123"}) {
            // post only queues each closure; the call below sees "123", so the three posts were
            // applied in order before it.
            ref.post([text](ui::Window& w) { w.set_text(label, text); });
        }
        ref.call([&](ui::Window& w) { seen = w.text(label); });
        // An empty End: the run ends with nothing to apply to the page.
        return {};
    }));
    ASSERT_TRUE(run.wait_for_end(10'000));
    EXPECT_EQ(seen, "123");
}

} // namespace
