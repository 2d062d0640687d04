// The statistics pages under a locale with a decimal comma, as a user whose LC_NUMERIC is
// de_DE.UTF-8 runs the console: amounts, totals and exports keep their points, and the fee
// recomputation's statement is one the server accepts.
#include "../unit/comma_locale.h"
#include "../unit/temp_folder.h"
#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "form/CouponStatsPage.h"
#include "form/FlowStatsPage.h"
#include "reporting/coupon_stats_page.h"
#include "reporting/fee_rates.h"
#include "reporting/flow_stats_page.h"
#include "reporting/list_export_ui.h"
#include "runtime/event_wait.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <QDeadlineTimer>
#include <QThread>
#include <tuple>

using namespace pc;
using pc::test::WindowTest;

namespace {

class CommaLocaleTest : public WindowTest {
  protected:
    // conn, folder and export_path live for the whole test; export_path is inside the temp folder,
    // so each test writes a fresh export file.
    DbConnection conn;
    pc::testing::TempFolder folder;
    std::string export_path;

    void SetUp() override {
        WindowTest::SetUp();
        PC_USE_TEST_DATABASE(conn);
        for (const char* table :
             {"zqv_shop_paylog", "lanxiu_refund_log", "zqv_shop_tools", "zqv_shop_code"}) {
            // Emptying these tables first means every total checked below comes only from the rows
            // the test inserts.
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
        pc::test::insert_merchant(conn, {.shopid = "1001", .shopname = "one", .cj_name = "p"});
        pc::test::insert_merchant(conn, {.shopid = "1002", .shopname = "two", .cj_name = "p"});
        // The cache lists the same two shops that were just inserted, and the statistics read
        // their merchants from it.
        merchant_cache() = MerchantCache{.entries = {{"1001", "one", "", ""}, {"1002", "two", "", ""}}};
        log_in_provider_p(conn);
        export_path = folder.file("list.xls");
        // The responder answers every save dialog with export_path, so pressing an export button
        // writes the file without any dialog appearing.
        ui::set_save_dialog_responder([this](const ui::SaveDialogRequest&) { return export_path; });
    }

    void TearDown() override {
        // A failed assertion can leave a flow run going, so the run is given up to a minute to
        // finish before the merchant cache, fee rates and responder are reset.
        QDeadlineTimer deadline(60'000);
        while (flow_statistics_running() && !deadline.hasExpired()) {
            // Events are handled in 5 ms slices with a 1 ms sleep in between, so results the run
            // posts back to the window get delivered while the loop waits.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        ui::set_save_dialog_responder({});
        merchant_cache() = MerchantCache{};
        fee_rates() = FeeRates{};
        WindowTest::TearDown();
    }

    // The page with its query and its export bound, as the main window binds them.
    static ui::Window* load_page(const char* form, void (*bind)(ui::Window&), const char* export_button,
                                 void (*export_list)(ui::Window&)) {
        ui::Window* page = ui::Window::load(form);
        if (page != nullptr) {
            bind(*page);
            // The lambda captures page and export_list by value, so the handler does not depend on
            // this function's frame.
            page->on_clicked(export_button, [page, export_list] { export_list(*page); });
        }
        return page;
    }

    // The file is read whole, so the checks can search it for both point and comma forms.
    std::string exported() const { return pc::testing::read_whole_file(export_path); }
};

TEST_F(CommaLocaleTest, FlowStatisticsKeepTheirPointsAndRecomputeFees) {
    PC_USE_COMMA_LOCALE(comma);
    ui::Window* page = load_page(form::FlowStatsPage::FlowStatsPage, bind_flow_stats_page,
                                 form::FlowStatsPage::流水导出, export_flow_list);
    ASSERT_NE(page, nullptr);
    page->set_text(form::FlowStatsPage::开始时间框1, "2018-08-01 00:00:00");
    page->set_text(form::FlowStatsPage::结束时间框1, "2018-08-01 23:59:59");
    // Rows: shop 1001 支付宝 50.5, shop 1001 微信支付 100, shop 1002 支付宝 0.25, all at the same second
    // inside the queried day.
    for (const auto& [shopid, pay_class, money] :
         {std::tuple{"1001", "支付宝", "50.5"}, std::tuple{"1001", "微信支付", "100"},
          std::tuple{"1002", "支付宝", "0.25"}}) {
        // Each row starts with sxf "9", so any other value read back later proves the run rewrote
        // it.
        pc::test::insert_payment(conn, {.Shopid = shopid,
                                        .Payclass = gbk(pay_class),
                                        .Money = money,
                                        .Time = 1533100000,
                                        .status = gbk("已支付"),
                                        .sxf = "9"});
    }
    // With these rates, 50.5 becomes 0.19 (50.5 × 0.0038 = 0.1919) and 100 becomes 0.60 (100 ×
    // 0.006), as the scalar query below shows.
    fee_rates() = FeeRates{fee_rate_from_text("0.38"), fee_rate_from_text("0.6"), FeeRateFault::none,
                           FeeRateFault::none};
    // Ticking this box makes the run rewrite the stored fees as well as show them.
    page->set_checked(form::FlowStatsPage::统计手续费, true);

    page->press(form::FlowStatsPage::按钮2);
    QDeadlineTimer deadline(60'000);
    while (flow_statistics_running() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    ASSERT_FALSE(flow_statistics_running());
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : gbk_to_utf8(messages[0].text));
    // ROUND(Money*0.0038,2) and ROUND(Money*0.006,2) reached the server and were applied.
    EXPECT_EQ(
        pc::test::query_scalar(conn, "SELECT GROUP_CONCAT(sxf ORDER BY Shopid, Money) FROM zqv_shop_paylog"),
        "0.19,0.60,0.00");
    // There is one row per shop, and shop 1001's two payments share row 0.
    ASSERT_EQ(page->list_view_count(form::FlowStatsPage::超级列表框2), 2);
    EXPECT_EQ(page->list_view_item_text(form::FlowStatsPage::超级列表框2, 0, 2), "50.5");
    EXPECT_EQ(page->list_view_item_text(form::FlowStatsPage::超级列表框2, 0, 7), "0.19");
    // The list shows 0.6 while the table stores 0.60.
    EXPECT_EQ(page->list_view_item_text(form::FlowStatsPage::超级列表框2, 0, 8), "0.6");
    EXPECT_EQ(page->list_view_item_text(form::FlowStatsPage::超级列表框2, 1, 2), "0.25");
    // The 支付宝 total is 50.5 + 0.25 = 50.75, written with a point under the comma locale.
    EXPECT_EQ(page->text(form::FlowStatsPage::支付宝总和标签), "50.75");
    EXPECT_EQ(page->text(form::FlowStatsPage::标签_支付宝手续费), "0.19");
    EXPECT_EQ(page->text(form::FlowStatsPage::标签_微信手续费), "0.6");

    page->press(form::FlowStatsPage::流水导出);
    const std::string file = exported();
    EXPECT_NE(file.find("50.5"), std::string::npos);
    EXPECT_NE(file.find("0.25"), std::string::npos);
    // Neither amount may appear in its comma form anywhere in the export.
    EXPECT_EQ(file.find("50,5"), std::string::npos);
    EXPECT_EQ(file.find("0,25"), std::string::npos);
}

TEST_F(CommaLocaleTest, CouponStatisticsKeepTheirPoints) {
    PC_USE_COMMA_LOCALE(comma);
    ui::Window* page = load_page(form::CouponStatsPage::CouponStatsPage, bind_coupon_stats_page,
                                 form::CouponStatsPage::券码导出, export_coupon_list);
    ASSERT_NE(page, nullptr);
    page->set_text(form::CouponStatsPage::开始时间框2, "2018-08-01 00:00:00");
    page->set_text(form::CouponStatsPage::结束时间框2, "2018-08-01 23:59:59");
    auto coupon = [this](const char* shopid, const char* coupon_class, const char* money) {
        pc::test::insert_coupon(
            conn, {.Shopid = shopid, .code_class = gbk(coupon_class), .money = money, .time = 1533100000});
    };
    // Shop 1001 gets one coupon of each kind; shop 1002 gets only a 口碑券, giving two rows.
    coupon("1001", "微团券", "50.5");
    coupon("1001", "口碑券", "10.25");
    coupon("1002", "口碑券", "20.25");
    coupon("1001", "点评团购券", "12.50");
    page->press(form::CouponStatsPage::券码查询);
    // The query runs without blocking, so events are handled until it ends, for at most a minute.
    ASSERT_TRUE(ui::wait_handling_events_until([] { return !coupon_statistics_running(); }, 60'000));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(page->list_view_count(form::CouponStatsPage::超级列表框3), 2);
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 0, 2), "50.5");
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 0, 4), "10.25");
    // The list keeps the amount text as stored ("12.50"), while the total label below shows 12.5.
    EXPECT_EQ(page->list_view_item_text(form::CouponStatsPage::超级列表框3, 0, 6), "12.50");
    EXPECT_EQ(page->text(form::CouponStatsPage::微信商城标签1), "50.5");
    // The 口碑 total adds both shops: 10.25 + 20.25 = 30.5.
    EXPECT_EQ(page->text(form::CouponStatsPage::口碑核销标签1), "30.5");
    EXPECT_EQ(page->text(form::CouponStatsPage::美团点评标签1), "12.5");

    page->press(form::CouponStatsPage::券码导出);
    const std::string file = exported();
    EXPECT_NE(file.find("50.5"), std::string::npos);
    EXPECT_NE(file.find("20.25"), std::string::npos);
    EXPECT_EQ(file.find("50,5"), std::string::npos);
    EXPECT_EQ(file.find("20,25"), std::string::npos);
}

} // namespace
