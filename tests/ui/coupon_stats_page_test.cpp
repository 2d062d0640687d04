#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "form/CouponStatsPage.h"
#include "reporting/coupon_stats_page.h"
#include "runtime/event_wait.h"
#include "ui_fixture.h"

#include <QPointer>

using namespace pc;

namespace {

class CouponStatsPageTest : public pc::test::PageFixture {
  protected:
    void set_up_page() override {
        pc::test::insert_merchant(conn, {.shopid = "S1", .shopname = gbk("一号店"), .cj_name = "p"});
        pc::test::insert_merchant(conn, {.shopid = "S2", .shopname = "two", .cj_name = "p"});
        load_page(form::CouponStatsPage::CouponStatsPage, bind_coupon_stats_page);
        page->set_text(form::CouponStatsPage::开始时间框2, "2018-08-01 00:00:00");
        page->set_text(form::CouponStatsPage::结束时间框2, "2018-08-01 23:59:59");
        merchant_cache() = MerchantCache{.entries = {{"S1", gbk("一号店"), "", ""}, {"S2", "two", "", ""}}};
    }

    void TearDown() override {
        EXPECT_TRUE(finish_run());
        PageFixture::TearDown();
    }

    // Handles the window's events until the running statistics (if any) have ended; false when they
    // have not within a minute.
    static bool finish_run() {
        return ui::wait_handling_events_until([] { return !coupon_statistics_running(); }, 60'000);
    }

    // 查询 pressed, and the run taken to its end.
    void query() {
        page->press(form::CouponStatsPage::券码查询);
        ASSERT_TRUE(finish_run());
    }

    // The six totals, amounts and counts, all empty.
    void expect_no_totals() {
        for (const char* label :
             {form::CouponStatsPage::微信商城标签, form::CouponStatsPage::微信商城标签1,
              form::CouponStatsPage::口碑核销标签, form::CouponStatsPage::口碑核销标签1,
              form::CouponStatsPage::美团点评标签, form::CouponStatsPage::美团点评标签1}) {
            EXPECT_EQ(page->text(label), "") << label;
        }
    }

    void add_coupon(const char* shopid, const char* coupon_class, const char* money, const char* time) {
        pc::test::insert_coupon(
            conn,
            {.Shopid = shopid, .code_class = gbk(coupon_class), .money = money, .time = std::stoll(time)});
    }
};

TEST_F(CouponStatsPageTest, StartsWaitingForTheFirstQuery) {
    EXPECT_EQ(page->list_view_column_count(form::CouponStatsPage::超级列表框3), 8);
    EXPECT_EQ(page->list_view_column_title(form::CouponStatsPage::超级列表框3, 6), gbk("美大金额"));
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "loading...");
    EXPECT_EQ(page->text(form::CouponStatsPage::美团点评标签), "Loading...");
    EXPECT_FALSE(page->is_enabled(form::CouponStatsPage::券码导出));
}

TEST_F(CouponStatsPageTest, QueryFillsRowsAndTotals) {
    add_coupon("S1", "微团券", "23456.78", "1533052800");
    add_coupon("S2", "微团券", "1", "1533100000");
    add_coupon("S1", "口碑券", "10.25", "1533100000");
    add_coupon("S2", "口碑券", "20.25", "1533100000");
    add_coupon("S1", "点评团购券", "12.50", "1533100000");
    add_coupon("S1", "点评团购券", "1", "1533139200"); // the next day

    query();
    ASSERT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 2);
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 0, 1), gbk("一号店"));
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 0, 2), "23456.8");
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 0, 6), "12.50");
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 1, 6), "");
    // Amounts on the upper line, counts on the lower one; the total adds the shown 23456.8.
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "23457.8");
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签), "2");
    EXPECT_EQ(page->text(form::CouponStatsPage::口碑核销标签1), "30.5");
    EXPECT_EQ(page->text(form::CouponStatsPage::口碑核销标签), "2");
    EXPECT_EQ(page->text(form::CouponStatsPage::美团点评标签1), "12.5");
    EXPECT_EQ(page->text(form::CouponStatsPage::美团点评标签), "1");
    EXPECT_TRUE(page->is_enabled(form::CouponStatsPage::券码导出));
    EXPECT_TRUE(messages.empty());

    // A second query replaces the rows.
    merchant_cache() = MerchantCache{.entries = {{"S2", "two", "", ""}}};
    query();
    EXPECT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 1);
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "1");
}

TEST_F(CouponStatsPageTest, NoMerchantsEmptyTheTotals) {
    merchant_cache() = MerchantCache{};
    query();
    EXPECT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 0);
    expect_no_totals();
    EXPECT_TRUE(page->is_enabled(form::CouponStatsPage::券码导出));
}

TEST_F(CouponStatsPageTest, FailedQueryShowsNoRowsAndNoExport) {
    add_coupon("S1", "微团券", "5", "1533100000");
    query();
    ASSERT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 2);
    ASSERT_TRUE(page->is_enabled(form::CouponStatsPage::券码导出));

    ASSERT_TRUE(db_execute(conn, "RENAME TABLE zqv_shop_code TO away"));
    query();
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE away TO zqv_shop_code"));
    EXPECT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 0);
    expect_no_totals();
    EXPECT_FALSE(page->is_enabled(form::CouponStatsPage::券码导出));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind(gbk("数据库操作失败："), 0), 0u);

    // No server: the look at the account's own row fails before any run starts, told once.
    app_settings().database.password += "-wrong";
    messages.clear();
    query();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
}

// The merchants remembered at login are asked again: one deleted since, and one whose shop id another
// provider holds now, get no row, and the user is told which.
TEST_F(CouponStatsPageTest, MerchantsNoLongerTheAccountsAreLeftOutAndNamed) {
    add_coupon("S1", "微团券", "5", "1533100000");
    add_coupon("S2", "微团券", "7", "1533100000");
    add_coupon("S3", "微团券", "9", "1533100000");
    merchant_cache() = MerchantCache{
        .entries = {{"S1", gbk("一号店"), "", ""}, {"S2", "two", "", ""}, {"S3", "three", "", ""}}};
    ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_member SET cj_name = 'q' WHERE shopid = 'S2'"));
    query();
    ASSERT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 1);
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 0, 0), "S1");
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("S2 two"), std::string::npos);
    EXPECT_NE(messages[0].text.find("S3 three"), std::string::npos);
    EXPECT_EQ(messages[0].text.find("S1"), std::string::npos);

    // A sub-account counts only what is assigned to it now.
    login_state().is_main_account = 0;
    login_state().sub_user = "s1";
    login_state().flags.is_quanma = 1;
    store_account_row(conn);
    merchant_cache() = MerchantCache{.entries = {{"S1", gbk("一号店"), "", "s1"}}};
    query();
    EXPECT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].text.find("S1"), std::string::npos);
    login_state().is_main_account = 1;
    login_state().sub_user.clear();
    login_state().flags = PermissionFlags{};
}

// The statistics run while the window goes on handling events: the press returns at once, both buttons
// wait for the end of the run and the last run's rows and totals stay until the new ones replace them.
TEST_F(CouponStatsPageTest, RunGoesOnWhileTheWindowAnswers) {
    add_coupon("S1", "微团券", "5", "1533100000");
    query();
    ASSERT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "5");
    add_coupon("S2", "微团券", "2", "1533100000");
    ASSERT_TRUE(db_execute(conn, "LOCK TABLES zqv_shop_code WRITE")); // holds the statements up
    page->press(form::CouponStatsPage::券码查询);
    EXPECT_TRUE(coupon_statistics_running());
    ui::wait_handling_events(100);
    EXPECT_TRUE(coupon_statistics_running());
    EXPECT_FALSE(page->is_enabled(form::CouponStatsPage::券码查询));
    EXPECT_FALSE(page->is_enabled(form::CouponStatsPage::券码导出));
    EXPECT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 2);
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "5");
    ASSERT_TRUE(db_execute(conn, "UNLOCK TABLES"));
    ASSERT_TRUE(finish_run());
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "7");
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 1, 2), "2");
    EXPECT_TRUE(page->is_enabled(form::CouponStatsPage::券码查询));
    EXPECT_TRUE(page->is_enabled(form::CouponStatsPage::券码导出));
    EXPECT_TRUE(messages.empty());
}

TEST_F(CouponStatsPageTest, PageClosedDuringTheRunIsLeftAlone) {
    ASSERT_TRUE(db_execute(conn, "LOCK TABLES zqv_shop_code WRITE"));
    page->press(form::CouponStatsPage::券码查询);
    ASSERT_TRUE(coupon_statistics_running());
    QPointer<QWidget> window = page->widget();
    page->close();
    ASSERT_TRUE(closed(window));
    page = nullptr;
    merchant_cache() = MerchantCache{}; // what logging out does to the records the run started from
    ASSERT_TRUE(db_execute(conn, "UNLOCK TABLES"));
    EXPECT_TRUE(finish_run());
    EXPECT_TRUE(messages.empty());
}

} // namespace
