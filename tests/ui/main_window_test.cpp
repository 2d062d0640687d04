/*
 * Tests the main window through a fixture that logs the main account in, stores two merchants of
 * provider p and opens the window at a fixed test clock. The tests check that the login connection
 * ends up closed and the merchant cache filled, and that the layout and the bills page's time
 * boxes match. They also check that each page button selects its tab, and that the close label and
 * the avatar menu end the program. A separate test opens the window while the merchant table is
 * renamed away: the read failure must be told once and not retried when the bills page is shown.
 */
#include "../db/cache_columns.h"
#include "app/console_windows.h"
#include "core/date_time.h"
#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "form/BillsPage.h"
#include "form/MainWindow.h"
#include "ui_fixture.h"

using namespace pc;
using pc::test::cache_column;
using pc::test::WindowTest;

namespace {

class MainWindowTest : public pc::test::MainWindowFixture {
  protected:
    // The order matters. The account is logged in before merchants are inserted through its
    // connection, and the test clock is set only around create_main, so the bills page's time
    // boxes get a known time.
    void SetUp() override {
        WindowTest::SetUp();
        log_in_main_account();
        // A skipped or fatally failed login leaves no connection to insert through, so setup stops
        // here.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        pc::test::insert_merchant(conn, {.shopid = "1", .shopname = "a", .cj_name = "p"});
        pc::test::insert_merchant(conn, {.shopid = "2", .shopname = "b", .cj_name = "p"});
        set_test_clock(make_date_time(2018, 8, 1, 9, 5, 0));
        create_main();
        clear_test_clock();
        // After a fatal failure in create_main there is no window to show.
        if (HasFatalFailure()) {
            return;
        }
        main->show();
    }
};

// The main window opened while its merchants cannot be read.
using MainWindowOpenTest = pc::test::MainWindowFixture;

} // namespace

// A merchant list that cannot be read when the window opens is told, not shown as an empty list
// without a word; it is read once only, so the bills page shown later does not read it again.
TEST_F(MainWindowOpenTest, FailedMerchantListIsToldAndNotReadAgain) {
    log_in_main_account();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    pc::test::insert_merchant(conn, {.shopid = "1", .shopname = "a", .cj_name = "p"});
    // With the table renamed, the merchant read made while the window opens fails. The name is
    // restored at once, so the later steps find the table again.
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE zqv_shop_member TO away"));
    main = create_main_window();
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE away TO zqv_shop_member"));
    ASSERT_NE(main, nullptr);
    // Exactly one message is expected: the read failure, starting with the database failure text
    // and naming the table.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind(gbk("数据库操作失败："), 0), 0u);
    EXPECT_NE(messages[0].text.find("zqv_shop_member"), std::string::npos);
    EXPECT_EQ(main->combo_count(form::BillsPage::组合框1), 0);
    EXPECT_TRUE(merchant_cache().entries.empty());

    // Showing the bills page (tab 1) after the table is back must not read again: the message
    // count stays 1 and both the combo and the cache stay empty.
    main->press(form::MainWindow::超级按钮2);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), 1);
    EXPECT_EQ(main->combo_count(form::BillsPage::组合框1), 0);
    EXPECT_TRUE(merchant_cache().entries.empty());
}

TEST_F(MainWindowTest, SetUpClosesTheLoginConnectionAndFillsTheCache) {
    EXPECT_FALSE(login_state().connection);
    EXPECT_EQ(cache_column(merchant_cache(), &MerchantCacheEntry::cache_shopid),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(cache_column(merchant_cache(), &MerchantCacheEntry::cache_shopname),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(main->widget()->size(), QSize(981, 701));
    EXPECT_EQ(main->control(form::MainWindow::选择夹)->geometry(), QRect(232, 136, 728, 544));
    // The bills page's boxes show the time at which the window opened.
    EXPECT_EQ(main->text(form::BillsPage::开始时间框), "2018-08-01 09:05:00");
    EXPECT_EQ(main->text(form::BillsPage::结束时间框), "2018-08-01 09:05:00");
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
}

TEST_F(MainWindowTest, PageButtonsSelectTheirPages) {
    // Each button is paired with the tab index it must select. Consecutive cases differ, so each
    // press has to move the tab for the check to pass.
    struct Case {
        const char* button;
        int page;
    } cases[] = {{form::MainWindow::超级按钮4, 2}, {form::MainWindow::超级按钮3, 3},
                 {form::MainWindow::超级按钮8, 4}, {form::MainWindow::超级按钮7, 5},
                 {form::MainWindow::超级按钮6, 6}, {form::MainWindow::超级按钮5, 7},
                 {form::MainWindow::首页按钮, 8},  {form::MainWindow::超级按钮2, 1}};
    for (const auto& c : cases) {
        main->press(c.button);
        EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), c.page) << c.button;
    }
}

TEST_F(MainWindowTest, CloseLabelAndAvatarMenuEndTheProgram) {
    left_press(main->control(form::MainWindow::透明标签1));
    EXPECT_EQ(program_ends, 1);

    // menu_choice picks the avatar menu's entry by index. Choices 1 and 2 each end the program
    // once more, and -1 leaves the count at 3.
    menu_choice = 1;
    left_press(main->control(form::MainWindow::透明标签2));
    EXPECT_EQ(menu_captions, (std::vector<std::string>{gbk("个人信息"), gbk("注销登录"), gbk("退出程序")}));
    EXPECT_EQ(program_ends, 2);
    menu_choice = 2;
    left_press(main->control(form::MainWindow::透明标签2));
    EXPECT_EQ(program_ends, 3);
    menu_choice = -1;
    left_press(main->control(form::MainWindow::透明标签2));
    EXPECT_EQ(program_ends, 3);
}
