/*
 * Checks that registering a date box fills it with the test clock's current time, written as
 * "YYYY-MM-DD hh:mm:ss".
 */
#include "console/date_box.h"
#include "core/date_time.h"
#include "form/BillsPage.h"
#include "ui_fixture.h"

using namespace pc;
using pc::test::WindowTest;

namespace {
class DateBoxTest : public WindowTest {};
} // namespace

TEST_F(DateBoxTest, RegisterDateBoxWritesTheClocksTimeInTheBoxForm) {
    ui::Window* page = ui::Window::load(form::BillsPage::BillsPage);
    ASSERT_NE(page, nullptr);
    struct Case {
        DateTime now;
        const char* text;
    } cases[] = {
        {make_date_time(2018, 8, 1, 9, 5, 0), "2018-08-01 09:05:00"},
        // Every press of a page button sets the boxes again.
        {make_date_time(2019, 12, 31, 23, 59, 59), "2019-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        // A fixed clock makes the box text predictable.
        set_test_clock(c.now);
        // Both boxes are registered again on every case, and the second case's text replacing the
        // first shows that each registration rewrites them.
        register_date_box(*page, form::BillsPage::开始时间框);
        register_date_box(*page, form::BillsPage::结束时间框);
        EXPECT_EQ(page->text(form::BillsPage::开始时间框), c.text);
        EXPECT_EQ(page->text(form::BillsPage::结束时间框), c.text);
    }
    // The real clock is restored so that later tests are not affected.
    clear_test_clock();
}
