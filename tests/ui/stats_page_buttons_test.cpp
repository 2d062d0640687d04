#include "app/console_windows.h"
#include "core/date_time.h"
#include "core/gbk_text.h"
#include "form/BillsPage.h"
#include "form/CouponStatsPage.h"
#include "form/FlowStatsPage.h"
#include "form/MainWindow.h"
#include "reporting/bills_page.h"
#include "reporting/coupon_stats_page.h"
#include "reporting/flow_stats_page.h"
#include "ui_fixture.h"

using namespace pc;

namespace {

class StatsPageButtonsTest : public pc::test::MainWindowFixture {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_main_window();
    }

    void TearDown() override {
        clear_test_clock();
        WindowTest::TearDown();
    }
};

// The page buttons of the flow and coupon statistics set both range boxes to the time of the press
// and show their page; the list, its totals and the export button keep the last query's state.
TEST_F(StatsPageButtonsTest, ResetTheRangeAndKeepTheResults) {
    struct Case {
        const char* button;
        int page;
        const char* start_box;
        const char* end_box;
        const char* list;
        const char* label;
        const char* export_button;
    };
    const Case cases[] = {
        {form::MainWindow::超级按钮3, 3, form::FlowStatsPage::开始时间框1, form::FlowStatsPage::结束时间框1,
         form::FlowStatsPage::超级列表框2, form::FlowStatsPage::支付宝总和标签,
         form::FlowStatsPage::流水导出},
        {form::MainWindow::超级按钮7, 5, form::CouponStatsPage::开始时间框2,
         form::CouponStatsPage::结束时间框2, form::CouponStatsPage::超级列表框3,
         form::CouponStatsPage::微信商城标签1, form::CouponStatsPage::券码导出},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        main->set_text(c.start_box, "2018-08-01 00:00:00");
        main->set_text(c.end_box, "2018-08-01 23:59:59");
        main->list_set_rows(c.list, {{"1001", "a", "12.5"}});
        main->set_text(c.label, "12.5");
        main->set_enabled(c.export_button, true);

        set_test_clock(make_date_time(2019, 1, 2, 3, 4, 5));
        main->press(c.button);
        EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), c.page);
        EXPECT_EQ(main->text(c.start_box), "2019-01-02 03:04:05");
        EXPECT_EQ(main->text(c.end_box), "2019-01-02 03:04:05");
        ASSERT_EQ(main->list_view_count(c.list), 1);
        EXPECT_EQ(main->list_view_item_text(c.list, 0, 2), "12.5");
        EXPECT_EQ(main->text(c.label), "12.5");
        EXPECT_TRUE(main->is_enabled(c.export_button));
    }
}

// A sub-account whose flags close the three report pages reaches none of them by calling their
// handlers directly (their buttons are disabled): the page stays, and no query runs or touches a list.
TEST_F(StatsPageButtonsTest, ClosedReportPagesStayClosedForASubAccount) {
    LoginState& state = login_state();
    state.is_main_account = 0;
    state.sub_user = "s";
    state.flags = PermissionFlags{};
    main->tab_select(form::MainWindow::选择夹, 0);
    for (const char* list : {form::BillsPage::超级列表框1, form::FlowStatsPage::超级列表框2,
                             form::CouponStatsPage::超级列表框3}) {
        main->list_set_rows(list, {{"kept"}});
    }
    show_bills_page(*main);
    show_flow_stats_page(*main);
    show_coupon_stats_page(*main);
    EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), 0);
    query_bills(*main);
    start_flow_statistics(*main);
    EXPECT_FALSE(flow_statistics_running());
    query_coupon_statistics(*main);
    for (const char* list : {form::BillsPage::超级列表框1, form::FlowStatsPage::超级列表框2,
                             form::CouponStatsPage::超级列表框3}) {
        ASSERT_EQ(main->list_view_count(list), 1) << list;
        EXPECT_EQ(main->list_view_item_text(list, 0, 0), "kept") << list;
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace
