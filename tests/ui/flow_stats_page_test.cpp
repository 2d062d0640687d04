/*
 * Tests the flow statistics page, whose 按钮2 starts a worker thread that hands results back to the
 * interface thread, fills the list 超级列表框2 and the total labels, and shows a wait window until it
 * ends. The fixture creates two merchants, 1001 with a sub admin and 1002 without, in both the
 * database and merchant_cache(). A test inserts payments, presses 按钮2, then calls finish_run to
 * pump events until the worker stops. The tests check the rows and totals, whether export is
 * enabled, and the single message shown on failure, including when the database cannot be reached
 * before a run starts.
 */
#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "form/FlowStatsPage.h"
#include "form/WaitWindow.h"
#include "reporting/fee_rates.h"
#include "reporting/flow_stats_page.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

using namespace pc;

namespace {

// Each test starts on a freshly loaded page whose time boxes cover 2018-08-01 from the first to
// the last second.
class FlowStatsPageTest : public pc::test::PageFixture {
  protected:
    void set_up_page() override {
        load_page(form::FlowStatsPage::FlowStatsPage, bind_flow_stats_page);
        page->set_text(form::FlowStatsPage::开始时间框1, "2018-08-01 00:00:00");
        page->set_text(form::FlowStatsPage::结束时间框1, "2018-08-01 23:59:59");
        // The list rows follow merchant_cache(), while payments and refunds are matched by shopid
        // in the database, so both are set up to agree.
        pc::test::insert_merchant(conn, {.shopid = "1001", .cj_name = "p", .sub_admin = "sub"});
        pc::test::insert_merchant(conn, {.shopid = "1002", .cj_name = "p"});
        // Each cache entry lists the shop id, the name shown in column 1, an empty field, then the
        // sub admin shown in column 6.
        merchant_cache() =
            MerchantCache{.entries = {{"1001", gbk("一号店"), "", "sub"}, {"1002", "two", "", ""}}};
    }

    void TearDown() override {
        // The worker is stopped first, because resetting fee_rates() or tearing down the
        // connection while it still runs would change or break the run under way.
        finish_run();
        fee_rates() = FeeRates{};
        PageFixture::TearDown();
    }

    // Handles the worker's hand-overs until it has finished; false when it has not within a minute.
    static bool finish_run() {
        // A one-minute ceiling keeps a hung worker from stalling the whole suite; the caller sees
        // false instead.
        QDeadlineTimer deadline(60'000);
        while (flow_statistics_running() && !deadline.hasExpired()) {
            // The worker's hand-overs are queued to this thread, so without processing events here
            // it would never finish.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        // The wait window is closed with a deferred delete; flushing here is what makes
        // wait_window() return null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !flow_statistics_running();
    }

    // Null when no wait window exists, which is the expected state once a run has ended.
    static QWidget* wait_window() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == form::WaitWindow::WaitWindow) {
                return w;
            }
        }
        return nullptr;
    }

    // Every payment gets the same time and a paid status encoded in GBK, so only the shop, pay
    // class, amount and stored fee differ from one call to the next.
    void pay(const char* shopid, const char* pay_class, const char* money, const char* sxf = "0") {
        pc::test::insert_payment(conn, {.Shopid = shopid,
                                        .Payclass = gbk(pay_class),
                                        .Money = money,
                                        .Time = 1533100000,
                                        .status = gbk("已支付"),
                                        .sxf = sxf});
    }

    // Reads the list's text at a given row and column.
    std::string cell(int row, int column) const {
        return page->list_view_item_text(form::FlowStatsPage::超级列表框2, row, column);
    }
};

TEST_F(FlowStatsPageTest, StartsWaitingForTheFirstRun) {
    // Eleven columns, with column 9 holding the koubei shop id filled from the channel config.
    EXPECT_EQ(page->list_view_column_count(form::FlowStatsPage::超级列表框2), 11);
    EXPECT_EQ(page->list_view_column_title(form::FlowStatsPage::超级列表框2, 9), "koubei_shop_id");
    EXPECT_EQ(page->text(form::FlowStatsPage::支付宝总和标签), "loading...");
    EXPECT_FALSE(page->is_enabled(form::FlowStatsPage::流水导出));
    EXPECT_FALSE(page->is_checked(form::FlowStatsPage::统计手续费));
}

TEST_F(FlowStatsPageTest, RunFillsTheListOffTheUserInterfaceThread) {
    // The payments total per class and shop: shop 1001 gets 0.1 in column 2, 30 in column 3, 12.50
    // in column 4 and 7 in column 5.
    pay("1001", "支付宝", "0.1", "0.05");
    pay("1002", "支付宝", "0.2");
    pay("1001", "支付宝6期", "30");
    pay("1001", "微信支付", "12.50", "0.08");
    pay("1001", "龙支付", "7");
    pc::test::insert_refund(conn,
                            {.shopid = "1001", .refund_money = "3.5", .refund_time = "2018-08-01 10:00:00"});
    // Gives shop 1002 its koubei id K2, seen later in row 1, column 9.
    pc::test::insert_channel_config(conn, {.koubei_shopid = "K2", .shopid = "1002", .cj_name = "p"});

    page->press(form::FlowStatsPage::按钮2);
    // The press returns at once; the worker waits for this thread to read the boxes.
    ASSERT_TRUE(flow_statistics_running());
    QWidget* wait = wait_window();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isVisible());
    // The wait window ignores the mouse, so it does not block clicks on the page while it is
    // shown.
    EXPECT_TRUE(wait->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(page->text(form::FlowStatsPage::支付宝总和标签), "loading...");
    // A second press during the run starts no second worker.
    page->press(form::FlowStatsPage::按钮2);

    ASSERT_TRUE(finish_run());
    ASSERT_EQ(page->list_view_count(form::FlowStatsPage::超级列表框2), 2);
    EXPECT_EQ(cell(0, 1), gbk("一号店"));
    EXPECT_EQ(cell(0, 2), "0.1");
    EXPECT_EQ(cell(0, 3), "30");
    // Amounts are shown without trailing zeros: 12.50 becomes 12.5.
    EXPECT_EQ(cell(0, 4), "12.5");
    EXPECT_EQ(cell(0, 5), "7");
    EXPECT_EQ(cell(0, 6), "sub");
    EXPECT_EQ(cell(0, 7), "0.05");
    EXPECT_EQ(cell(0, 10), "3.5");
    EXPECT_EQ(cell(1, 8), "0");
    EXPECT_EQ(cell(1, 9), "K2");
    // The 支付宝 total is summed across shops: 0.1 from 1001 plus 0.2 from 1002 gives 0.3.
    EXPECT_EQ(page->text(form::FlowStatsPage::支付宝总和标签), "0.3");
    EXPECT_EQ(page->text(form::FlowStatsPage::分期金额), "30");
    EXPECT_EQ(page->text(form::FlowStatsPage::微信总和标签), "12.5");
    EXPECT_EQ(page->text(form::FlowStatsPage::标签_支付宝手续费), "0.05");
    EXPECT_EQ(page->text(form::FlowStatsPage::标签_微信手续费), "0.08");
    EXPECT_EQ(page->text(form::FlowStatsPage::标签_总合计退款), "3.5");
    EXPECT_TRUE(page->is_enabled(form::FlowStatsPage::流水导出));
    EXPECT_EQ(wait_window(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FlowStatsPageTest, TickedRunRecomputesFees) {
    pay("1001", "支付宝", "100", "9");
    // A rate of 0.38 percent, with no faults on either rate.
    fee_rates() = FeeRates{fee_rate_from_text("0.38"), 0.0F, FeeRateFault::none, FeeRateFault::none};
    page->set_checked(form::FlowStatsPage::统计手续费, true);
    page->press(form::FlowStatsPage::按钮2);
    ASSERT_TRUE(finish_run());
    // With 统计手续费 ticked, the fee is worked out from the rate, 100 × 0.0038 = 0.38, and the stored
    // sxf of 9 is ignored.
    EXPECT_EQ(cell(0, 7), "0.38");
    EXPECT_EQ(page->text(form::FlowStatsPage::标签_支付宝手续费), "0.38");
}

TEST_F(FlowStatsPageTest, NoMerchantsStillEndTheRun) {
    // With no merchants cached, the run still ends: empty list and labels, with export enabled.
    merchant_cache() = MerchantCache{};
    page->press(form::FlowStatsPage::按钮2);
    ASSERT_TRUE(finish_run());
    EXPECT_EQ(page->list_view_count(form::FlowStatsPage::超级列表框2), 0);
    EXPECT_EQ(page->text(form::FlowStatsPage::支付宝总和标签), "");
    EXPECT_EQ(page->text(form::FlowStatsPage::标签_总合计退款), "");
    EXPECT_TRUE(page->is_enabled(form::FlowStatsPage::流水导出));
    EXPECT_EQ(wait_window(), nullptr);
}

// A run that cannot reach the server empties the list and totals of the run before, takes the
// export back and says so once.
TEST_F(FlowStatsPageTest, FailedRunShowsNoRowsAndNoExport) {
    pay("1001", "支付宝", "0.1");
    page->press(form::FlowStatsPage::按钮2);
    ASSERT_TRUE(finish_run());
    ASSERT_EQ(page->list_view_count(form::FlowStatsPage::超级列表框2), 2);
    ASSERT_TRUE(page->is_enabled(form::FlowStatsPage::流水导出));

    // Renaming the payment table makes the run's query fail without taking the server away.
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE zqv_shop_paylog TO away"));
    page->press(form::FlowStatsPage::按钮2);
    ASSERT_TRUE(finish_run());
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE away TO zqv_shop_paylog"));
    EXPECT_EQ(page->list_view_count(form::FlowStatsPage::超级列表框2), 0);
    EXPECT_EQ(page->text(form::FlowStatsPage::支付宝总和标签), "");
    EXPECT_FALSE(page->is_enabled(form::FlowStatsPage::流水导出));
    EXPECT_EQ(wait_window(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    // rfind at position 0 checks that the message begins with the database-failure prefix.
    EXPECT_EQ(messages[0].text.rfind(gbk("数据库操作失败："), 0), 0u);
    EXPECT_EQ(messages[0].icon, ui::MessageIcon::error);

    // No server: the look at the account's own row fails before any run starts, told once.
    app_settings().database.password += "-wrong";
    messages.clear();
    page->press(form::FlowStatsPage::按钮2);
    EXPECT_FALSE(flow_statistics_running());
    EXPECT_EQ(wait_window(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
}

TEST_F(FlowStatsPageTest, PageClosedDuringTheRunIsLeftAlone) {
    page->press(form::FlowStatsPage::按钮2);
    ASSERT_TRUE(flow_statistics_running());
    // Closing the page during a run must not stop the worker from finishing and removing its wait
    // window.
    page->close();
    ASSERT_TRUE(finish_run());
    EXPECT_EQ(wait_window(), nullptr);
}

} // namespace
