#include "app/console_windows.h"
#include "core/gbk_text.h"
#include "form/BillsPage.h"
#include "form/MainWindow.h"
#include "reporting/bills_page.h"
#include "reporting/fee_rates.h"
#include "runtime/event_wait.h"
#include "ui_fixture.h"

#include <QLineEdit>
#include <chrono>
#include <thread>

using namespace pc;
using pc::test::WindowTest;

namespace {

class BillsPageTest : public pc::test::MainWindowFixture {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        log_in_main_account();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        for (const char* table : {"zqv_shop_paylog", "lanxiu_refund_log"}) {
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
        const std::string shop = gbk("一号店");
        using namespace pc::test;
        insert_merchant(conn, {.shopid = "A1", .shopname = shop, .cj_name = "p"});
        insert_merchant(conn, {.shopid = "B2", .shopname = "empty", .cj_name = "p"});
        insert_payment(conn, {.Shopid = "A1",
                              .Shoppayid = "p1",
                              .Payclass = gbk("支付宝"),
                              .Money = "100",
                              .Time = 1533052800,
                              .Shopname = shop,
                              .status = gbk("已支付")});
        insert_payment(conn, {.Shopid = "A1",
                              .Shoppayid = "p2",
                              .Payclass = gbk("龙支付"),
                              .Money = "10",
                              .Time = 1533052900,
                              .Shopname = shop,
                              .status = gbk("已支付")});
        insert_payment(conn, {.Shopid = "A1",
                              .Shoppayid = "f1",
                              .Payclass = gbk("支付宝"),
                              .Money = "5",
                              .Time = 1533053000,
                              .Shopname = shop,
                              .status = "x"});
        insert_refund(conn, {.shopid = "A1",
                             .out_trade_no = "p1",
                             .pay_class = gbk("支付宝"),
                             .pay_money = "100",
                             .pay_time = "2018-08-01 00:00:00",
                             .refund_money = "50",
                             .refund_time = "2018-08-01 10:00:00"});
        fee_rates() = FeeRates{fee_rate_from_text("0.38"), fee_rate_from_text("0.6")};
        create_main();
        if (HasFatalFailure()) {
            return;
        }
        main->set_text(form::BillsPage::开始时间框, "2018-08-01 00:00:00");
        main->set_text(form::BillsPage::结束时间框, "2018-08-01 23:59:59");
        main->combo_select(form::BillsPage::组合框1, 0);
    }

    void TearDown() override {
        EXPECT_TRUE(finish_query());
        fee_rates() = FeeRates{};
        WindowTest::TearDown();
    }

    // Handles the window's events until the running query (if any) has ended; false when it has not
    // within a minute.
    static bool finish_query() {
        return ui::wait_handling_events_until([] { return !bills_query_running(); }, 60'000);
    }

    // 查询 pressed, and the query run to its end.
    void query() {
        main->press(form::BillsPage::按钮19);
        ASSERT_TRUE(finish_query());
    }
};

} // namespace

TEST_F(BillsPageTest, ListsTitlesAsDesigned) {
    EXPECT_EQ(main->list_view_column_count(form::BillsPage::超级列表框1), 11);
    EXPECT_EQ(main->list_view_column_title(form::BillsPage::超级列表框1, 3), gbk("金额"));
    EXPECT_EQ(main->list_view_column_title(form::BillsPage::超级列表框7, 2), gbk("关联订单号"));
    EXPECT_EQ(main->list_view_column_title(form::BillsPage::超级列表框6, 9), "nickname");
}

TEST_F(BillsPageTest, NoClassChosenAsksForOne) {
    query();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请选择查询类型！"));
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));

    // Long Pay has no failed-orders query; the failed list and the export button, disabled while the
    // run went on, are as they were before the press.
    main->set_checked(form::BillsPage::单选框3, true);
    main->tab_select(form::BillsPage::高级选择夹1, 1);
    query();
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框6), 1);
    main->set_checked(form::BillsPage::单选框6, true);
    query();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("请选择查询类型！"));
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框6), 1);
    EXPECT_TRUE(main->is_enabled(form::BillsPage::账单导出按钮));
    EXPECT_TRUE(main->is_enabled(form::BillsPage::按钮19));
}

// While a query waits for the server the window goes on handling events: the press has returned, the
// old rows are gone before the statement runs, and both buttons wait for the end of the run; then
// the rows arrive and the buttons come back.
TEST_F(BillsPageTest, QueryRunsWhileTheWindowAnswers) {
    main->set_checked(form::BillsPage::单选框3, true);
    query();
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 2);
    ASSERT_TRUE(db_execute(conn, "LOCK TABLES zqv_shop_paylog WRITE")); // holds the statement up
    main->press(form::BillsPage::按钮19);
    EXPECT_TRUE(bills_query_running());
    EXPECT_FALSE(main->is_enabled(form::BillsPage::按钮19));
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
    EXPECT_TRUE(ui::wait_handling_events_until(
        [&] { return main->list_view_count(form::BillsPage::超级列表框1) == 0; }, 10'000));
    ui::wait_handling_events(100);
    EXPECT_TRUE(bills_query_running());
    EXPECT_FALSE(main->is_enabled(form::BillsPage::按钮19));
    ASSERT_TRUE(db_execute(conn, "UNLOCK TABLES"));
    ASSERT_TRUE(finish_query());
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 2);
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框1, 0, 4), "0.38");
    EXPECT_TRUE(main->is_enabled(form::BillsPage::按钮19));
    EXPECT_TRUE(main->is_enabled(form::BillsPage::账单导出按钮));
    EXPECT_TRUE(messages.empty());
}

// The program ends while a query waits for the server (the main window closed, or 注销登录 from the
// avatar menu): the run finishes on its own connection without touching what has gone.
TEST_F(BillsPageTest, ProgramEndedDuringAQueryIsLeftAlone) {
    main->set_checked(form::BillsPage::单选框3, true);
    ASSERT_TRUE(db_execute(conn, "LOCK TABLES zqv_shop_paylog WRITE"));
    main->press(form::BillsPage::按钮19);
    ASSERT_TRUE(bills_query_running());
    menu_choice = 1; // 注销登录
    left_press(main->control(form::MainWindow::透明标签2));
    EXPECT_EQ(program_ends, 1);
    QPointer<QWidget> window = main->widget();
    main->close();
    ASSERT_TRUE(closed(window));
    main = nullptr;
    EXPECT_EQ(program_ends, 2);
    ASSERT_TRUE(db_execute(conn, "UNLOCK TABLES"));
    EXPECT_TRUE(finish_query());
    EXPECT_TRUE(messages.empty());
}

TEST_F(BillsPageTest, PaidFailedAndRefundedLists) {
    main->set_checked(form::BillsPage::单选框3, true);
    query();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 2);
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框1, 0, 2), "p1");
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框1, 0, 4), "0.38");
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框1, 0, 5), "2018-08-01 00:00:00");
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框1, 1, 4), "");
    EXPECT_TRUE(main->is_enabled(form::BillsPage::账单导出按钮));

    // The failed list leaves the paid list as it was.
    main->tab_select(form::BillsPage::高级选择夹1, 1);
    query();
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框6), 1);
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框6, 0, 2), "f1");
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 2);

    // Refunds ignore the radios.
    main->set_checked(form::BillsPage::单选框3, false);
    main->tab_select(form::BillsPage::高级选择夹1, 2);
    query();
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框7), 1);
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框7, 0, 10), gbk("已退款"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(BillsPageTest, EmptyResultClearsTheListAndEnablesExport) {
    main->set_checked(form::BillsPage::单选框1, true);
    query();
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 1);
    main->combo_select(form::BillsPage::组合框1, 1); // a merchant without payments
    main->set_enabled(form::BillsPage::账单导出按钮, false);
    query();
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 0);
    EXPECT_TRUE(main->is_enabled(form::BillsPage::账单导出按钮));
}

// A list whose statement fails is left empty, as for no rows, but the user is told once, with the
// server's words, and no export is offered; the same for each of the three lists.
TEST_F(BillsPageTest, FailedQueriesSaySoAndOfferNoExport) {
    main->set_checked(form::BillsPage::单选框3, true);
    struct Case {
        int sub_tab;
        const char* list;
        const char* table; // taken away so the list's statement fails
    } cases[] = {{0, form::BillsPage::超级列表框1, "zqv_shop_paylog"},
                 {1, form::BillsPage::超级列表框6, "zqv_shop_paylog"},
                 {2, form::BillsPage::超级列表框7, "lanxiu_refund_log"}};
    for (const Case& c : cases) {
        main->tab_select(form::BillsPage::高级选择夹1, c.sub_tab);
        query();
        ASSERT_GT(main->list_view_count(c.list), 0) << c.list;
        ASSERT_TRUE(db_execute(conn, std::string("RENAME TABLE ") + c.table + " TO away"));
        messages.clear();
        query();
        ASSERT_TRUE(db_execute(conn, std::string("RENAME TABLE away TO ") + c.table));
        EXPECT_EQ(main->list_view_count(c.list), 0) << c.list;
        EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮)) << c.list;
        ASSERT_EQ(messages.size(), 1u) << c.list;
        EXPECT_EQ(messages[0].text.rfind(gbk("数据库操作失败："), 0), 0u) << c.list;
        EXPECT_NE(messages[0].text.find(c.table), std::string::npos) << c.list;
    }

    // No server at all: the connection failure, once, from the look at the account's own row before
    // any run starts; the list the last run left stays as it was.
    main->tab_select(form::BillsPage::高级选择夹1, 0);
    query();
    const int listed = main->list_view_count(form::BillsPage::超级列表框1);
    ASSERT_GT(listed, 0);
    app_settings().database.port = 1;
    messages.clear();
    query();
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框1), listed);
    EXPECT_TRUE(main->is_enabled(form::BillsPage::按钮19));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
}

// A result without a column the list reads (renamed on the server) is a failed query: told once,
// naming the column, the list left empty and no export offered; amounts are never shown empty with
// fees of 0.
TEST_F(BillsPageTest, RenamedColumnIsAFailedQuery) {
    main->set_checked(form::BillsPage::单选框3, true);
    struct Case {
        int sub_tab;
        const char* list;
        const char* table;
        const char* column;
        const char* definition;
    } cases[] = {
        {0, form::BillsPage::超级列表框1, "zqv_shop_paylog", "Money", "DECIMAL(12,2) NOT NULL DEFAULT 0"},
        {2, form::BillsPage::超级列表框7, "lanxiu_refund_log", "pay_money",
         "DECIMAL(12,2) NOT NULL DEFAULT 0"}};
    for (const Case& c : cases) {
        main->tab_select(form::BillsPage::高级选择夹1, c.sub_tab);
        main->press(form::BillsPage::按钮19);
        ASSERT_TRUE(finish_query());
        ASSERT_GT(main->list_view_count(c.list), 0) << c.list;
        const std::string table = c.table, column = c.column, definition = c.definition;
        ASSERT_TRUE(
            db_execute(conn, "ALTER TABLE " + table + " CHANGE " + column + " renamed " + definition));
        // Put back whatever happens below, so later tests find the table as the schema has it.
        struct Restore {
            DbConnection& conn;
            std::string statement;
            ~Restore() { db_execute(conn, statement); }
        } restore{conn, "ALTER TABLE " + table + " CHANGE renamed " + column + " " + definition};
        messages.clear();
        main->press(form::BillsPage::按钮19);
        ASSERT_TRUE(finish_query());
        EXPECT_EQ(main->list_view_count(c.list), 0) << c.list;
        EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮)) << c.list;
        ASSERT_EQ(messages.size(), 1u) << c.list;
        EXPECT_EQ(messages[0].text, gbk("数据库操作失败：查询结果中没有") + column + gbk("列")) << c.list;
        EXPECT_EQ(messages[0].icon, ui::MessageIcon::error) << c.list;
    }
}

// The query's connection killed while its statement runs: the statement is held up behind a table
// lock of the test's own connection, and a second connection kills it there.
TEST_F(BillsPageTest, ConnectionKilledMidQuerySaysSo) {
    main->set_checked(form::BillsPage::单选框3, true);
    query();
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 2);
    DbParams params;
    ASSERT_TRUE(pc::test::test_database_params(params));
    const std::string locker = pc::test::query_scalar(conn, "SELECT CONNECTION_ID()");
    ASSERT_TRUE(db_execute(conn, "LOCK TABLES zqv_shop_paylog WRITE"));
    std::thread killer([params, locker] {
        DbConnection second = open_database(params);
        for (int i = 0; i < 200; ++i) {
            const std::string id = pc::test::query_scalar(
                second, "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE 'SELECT * FROM "
                        "zqv_shop_paylog%'");
            if (!id.empty()) {
                db_execute(second, "KILL " + id);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        db_execute(second, "KILL " + locker); // never seen: free the query rather than hang
    });
    messages.clear();
    query();
    killer.join();
    db_execute(conn, "UNLOCK TABLES");
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 0);
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind(gbk("数据库操作失败："), 0), 0u);
}

TEST_F(BillsPageTest, BillsButtonShowsThePageAndKeepsTheLists) {
    main->set_checked(form::BillsPage::单选框3, true);
    for (int sub_tab : {0, 1, 2}) {
        main->tab_select(form::BillsPage::高级选择夹1, sub_tab);
        query();
    }
    main->tab_select(form::MainWindow::选择夹, 3);
    main->set_visible(form::MainWindow::选择夹, false);
    main->press(form::MainWindow::超级按钮2);
    EXPECT_TRUE(main->is_control_visible(form::MainWindow::选择夹));
    EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), 1);
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框1), 2);
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框6), 1);
    EXPECT_EQ(main->list_view_count(form::BillsPage::超级列表框7), 1);
    EXPECT_EQ(main->list_view_item_text(form::BillsPage::超级列表框1, 1, 2), "p2");
}
