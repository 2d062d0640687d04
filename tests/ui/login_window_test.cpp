/*
 * Checks the login window against a test database seeded with one main account, three sub-accounts
 * and three merchants. Typing into the boxes and pressing Return or the login button drives each
 * attempt. The outcome is read from the message boxes the WindowTest fixture records, from
 * main_window() and from login_state(). The cases cover the form's layout and the order of input
 * checks. They also cover refused credentials, a provider name that differs only in letter case,
 * connection, settings and table failures, per-account page flags, the merchant list read once at
 * login, tab keys, and ending the program.
 */
#include "../db/cache_columns.h"
#include "app/console_windows.h"
#include "core/gbk_text.h"
#include "core/login.h"
#include "core/merchant_cache.h"
#include "form/BillsPage.h"
#include "form/LoginWindow.h"
#include "form/MainWindow.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

using namespace pc;
using pc::test::cache_column;
using pc::test::WindowTest;

namespace {

class LoginWindowTest : public WindowTest {
  protected:
    DbConnection conn;
    ui::Window* login = nullptr;

    // The test database is set up and seeded before the login window is created and shown.
    void SetUp() override {
        WindowTest::SetUp();
        PC_USE_TEST_DATABASE(conn);
        seed();
        login = create_login_window();
        ASSERT_NE(login, nullptr);
        login->show();
    }

    void seed() {
        using namespace pc::test;
        // The main account's password is stored as an MD5 hex digest, while sub-accounts store
        // "pw" as is. clerk has all three page flags, none has no flags, and coupons has only
        // is_quanma. Merchants 1 and 2 belong to the provider and 2 is assigned to clerk. Merchant
        // 3 belongs to another provider but also names clerk as its sub-admin.
        const std::string provider = gbk("示范服务商");
        insert_admin(conn, {.user = "boss", .passwd = md5_hex("secret"), .name = provider});
        insert_sub_account(conn, {.sub_user = "clerk",
                                  .passwd = "pw",
                                  .cj_name = provider,
                                  .is_zhangdan = 1,
                                  .is_liushui = 1,
                                  .is_quanma = 1,
                                  .nickname = gbk("小王")});
        insert_sub_account(conn, {.sub_user = "none", .passwd = "pw", .cj_name = "p", .nickname = "n"});
        insert_sub_account(
            conn, {.sub_user = "coupons", .passwd = "pw", .cj_name = "p", .is_quanma = 1, .nickname = "c"});
        insert_merchant(conn, {.shopid = "1", .shopname = gbk("一号店"), .cj_name = provider});
        insert_merchant(
            conn, {.shopid = "2", .shopname = gbk("二号店"), .cj_name = provider, .sub_admin = "clerk"});
        insert_merchant(conn,
                        {.shopid = "3", .shopname = "other", .cj_name = "someone", .sub_admin = "clerk"});
    }

    // Test texts are written in GBK and converted to UTF-8 before they go into the QLineEdit.
    void type(const char* box, const std::string& gbk_text) {
        qobject_cast<QLineEdit*>(login->control(box))->setText(QString::fromStdString(gbk_to_utf8(gbk_text)));
    }

    // Return is pressed in the password box, which is the box that starts a login.
    void log_in_with(const std::string& name, const std::string& password) {
        type(form::LoginWindow::user, name);
        type(form::LoginWindow::passwd, password);
        press_key(login->control(form::LoginWindow::passwd), Qt::Key_Return);
    }

    std::vector<std::string> combo_items(ui::Window& main) {
        std::vector<std::string> items;
        // Collects every entry of the bills page's 组合框1 in order, so tests can compare the
        // merchant list in one step.
        for (int i = 0; i < main.combo_count(form::BillsPage::组合框1); ++i) {
            items.push_back(main.combo_item(form::BillsPage::组合框1, i));
        }
        return items;
    }
};

} // namespace

TEST_F(LoginWindowTest, FormAsDesigned) {
    EXPECT_EQ(login->title(), gbk("白翎鹊云收银登录"));
    EXPECT_EQ(login->widget()->size(), QSize(378, 520));
    EXPECT_EQ(login->text(form::LoginWindow::版本号标签), "201808011249");
    EXPECT_EQ(login->text(form::LoginWindow::按钮1), gbk("登录"));
    EXPECT_EQ(login->control(form::LoginWindow::user)->geometry(), QRect(29, 280, 323, 32));
}

// Even with valid credentials, Return in the name box only moves focus to the password box: no
// message appears and no main window opens.
TEST_F(LoginWindowTest, EnterInNameMovesFocusAndNeverLogsIn) {
    type(form::LoginWindow::user, "boss");
    type(form::LoginWindow::passwd, "secret");
    login->set_focus(form::LoginWindow::user);
    press_key(login->control(form::LoginWindow::user), Qt::Key_Return);
    EXPECT_EQ(login->widget()->focusWidget(), login->control(form::LoginWindow::passwd));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(main_window(), nullptr);
}

// The name is checked before the password, and focus goes to the empty box being reported.
// Messages accumulate, so the second attempt's text is at index 1.
TEST_F(LoginWindowTest, EmptyBoxesAreReportedInOrder) {
    log_in_with("", "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("错误！请输入用户名"));
    EXPECT_EQ(messages[0].title, gbk("信息："));
    EXPECT_EQ(messages[0].icon, ui::MessageIcon::none);
    EXPECT_EQ(login->widget()->focusWidget(), login->control(form::LoginWindow::user));

    log_in_with("boss", "");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("错误 :请输入密码"));
    EXPECT_EQ(login->widget()->focusWidget(), login->control(form::LoginWindow::passwd));
}

TEST_F(LoginWindowTest, WrongPasswordIsRefusedAndTheWindowStays) {
    log_in_with("boss", "nope");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("用户名或密码错误"));
    EXPECT_EQ(messages[0].title, gbk("错误 "));
    EXPECT_TRUE(login->is_visible());
    EXPECT_EQ(main_window(), nullptr);
    // Hostile or unusual texts are just refused.
    log_in_with("' OR '1'='1", "' OR '1'='1");
    log_in_with(gbk("张三\\"), "x'y");
    type(form::LoginWindow::user, "");
    login->set_text(form::LoginWindow::user, gbk("店"));
    qobject_cast<QLineEdit*>(login->control(form::LoginWindow::passwd))->setText(QString::fromUtf8("😀"));
    login->press(form::LoginWindow::按钮1);
    ASSERT_EQ(messages.size(), 4u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.text, gbk("用户名或密码错误"));
    }
}

// A provider whose name another provider holds in other letter case: right name and password, but
// the login is refused with the reason, and no main window opens for either of its accounts.
TEST_F(LoginWindowTest, ProviderNameTheServerCannotTellApartIsRefused) {
    // "P" differs from the seeded provider "p" only in case. Both the sub-account of p and the
    // main account of P are refused with provider_name_shared_text().
    pc::test::insert_admin(conn, {.user = "boss2", .passwd = md5_hex("other"), .name = "P"});
    log_in_with("none", "pw"); // a sub-account of provider p
    log_in_with("boss2", "other");
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.text, provider_name_shared_text());
        EXPECT_EQ(m.title, gbk("错误 "));
    }
    EXPECT_TRUE(login->is_visible());
    EXPECT_EQ(main_window(), nullptr);
    // The provider without a twin still logs in.
    log_in_with("boss", "secret");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].text, gbk("登录成功"));
}

// No server is told once and ends the attempt: nothing was checked, so no wrong name or password
// follows, and the boxes are not looked at.
TEST_F(LoginWindowTest, NoServerIsToldOnceAndStopsTheAttempt) {
    // Port 1 makes the connection fail. The loop shows that empty boxes and valid credentials give
    // the same single warning, and that the connection stays closed.
    app_settings().database.port = 1;
    for (const auto& [name, password] : {std::pair{"", ""}, {"boss", "secret"}}) {
        messages.clear();
        log_in_with(name, password);
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0].text, gbk("服务器连接异常！"));
        EXPECT_EQ(messages[0].title, gbk("错误"));
        EXPECT_EQ(messages[0].icon, ui::MessageIcon::warning);
        EXPECT_FALSE(login_state().connection);
        EXPECT_EQ(main_window(), nullptr);
    }
}

// A lookup that fails (its table unreadable) is a database failure, told with the server's words,
// never a wrong name or password.
TEST_F(LoginWindowTest, FailedLookupsAreDatabaseFailures) {
    struct Case {
        const char* table; // taken away so its lookup fails
        const char* name;
        const char* password;
    } cases[] = {{"zqv_admin_member", "boss", "secret"}, {"zqv_shop_sub_admin", "clerk", "pw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The table is renamed back before the message is checked. That way a failing expectation
        // never leaves the table missing for later cases or tests.
        ASSERT_TRUE(db_execute(conn, std::string("RENAME TABLE ") + c.table + " TO away"));
        messages.clear();
        log_in_with(c.name, c.password);
        ASSERT_TRUE(db_execute(conn, std::string("RENAME TABLE away TO ") + c.table));
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 tests that the text starts with the database-failure prefix. The
        // message must also name the table that failed.
        EXPECT_EQ(messages[0].text.rfind(gbk("数据库操作失败："), 0), 0u);
        EXPECT_NE(messages[0].text.find(c.table), std::string::npos);
        EXPECT_EQ(messages[0].icon, ui::MessageIcon::error);
        EXPECT_EQ(main_window(), nullptr);
    }
}

// With a port in console.ini that is not one, the login names the setting again instead of a server
// it never asked, and logs no one in.
TEST_F(LoginWindowTest, BadPortSettingIsToldAtLogin) {
    // Simulates a console.ini that was read but holds a bad port. The message must be exactly the
    // settings warning and name the [database] port entry. The fault is reset at the end.
    app_settings().file_state = IniFileState::read;
    app_settings().database_fault = DatabaseSettingsFault::bad_port;
    log_in_with("boss", "secret");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, settings_file_warning(app_settings()).value_or(""));
    EXPECT_NE(messages[0].text.find(gbk("[database] 节的 port")), std::string::npos);
    EXPECT_EQ(messages[0].icon, ui::MessageIcon::warning);
    EXPECT_FALSE(login_state().connection);
    app_settings().database_fault = DatabaseSettingsFault::none;
}

TEST_F(LoginWindowTest, MainAccountLandsOnBillsWithEverything) {
    log_in_with("boss", "secret");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("登录成功"));
    EXPECT_EQ(messages[0].title, gbk("成功 "));
    EXPECT_FALSE(login->is_visible());
    EXPECT_EQ(program_ends, 0); // hidden, not closed
    ui::Window* main = main_window();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->is_visible());
    EXPECT_EQ(main->title(), gbk("沁付通商家管理平台"));
    // A main account lands on tab 1, the bills page, with all eight page buttons enabled. Only its
    // own provider's merchants, 1 and 2, are listed, and the first is chosen.
    EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), 1);
    EXPECT_EQ(main->text(form::MainWindow::名称标签), gbk("示范服务商"));
    for (const char* button :
         {form::MainWindow::首页按钮, form::MainWindow::超级按钮2, form::MainWindow::超级按钮3,
          form::MainWindow::超级按钮4, form::MainWindow::超级按钮5, form::MainWindow::超级按钮6,
          form::MainWindow::超级按钮7, form::MainWindow::超级按钮8}) {
        EXPECT_TRUE(main->is_enabled(button)) << button;
    }
    EXPECT_EQ(combo_items(*main), (std::vector<std::string>{gbk("一号店"), gbk("二号店")}));
    EXPECT_EQ(main->combo_index(form::BillsPage::组合框1), 0);
    EXPECT_FALSE(login_state().connection); // the login's connection is closed by the set-up
    // No announcement is shown, so the link caption is empty.
    EXPECT_TRUE(main->link_caption(form::MainWindow::公告文字).empty());
}

TEST_F(LoginWindowTest, SubAccountLandsOnHomeWithItsPages) {
    log_in_with("clerk", "pw");
    ui::Window* main = main_window();
    ASSERT_NE(main, nullptr);
    // clerk lands on tab 0. The enabled buttons follow its three flags: home, 2, 3 and 7 on, and
    // 4, 5, 6 and 8 off.
    EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), 0);
    EXPECT_EQ(main->text(form::MainWindow::名称标签), gbk("小王"));
    struct Expect {
        const char* button;
        bool enabled;
    } expected[] = {{form::MainWindow::首页按钮, true},   {form::MainWindow::超级按钮2, true},
                    {form::MainWindow::超级按钮4, false}, {form::MainWindow::超级按钮3, true},
                    {form::MainWindow::超级按钮8, false}, {form::MainWindow::超级按钮7, true},
                    {form::MainWindow::超级按钮6, false}, {form::MainWindow::超级按钮5, false}};
    for (const auto& e : expected) {
        EXPECT_EQ(main->is_enabled(e.button), e.enabled) << e.button;
    }
    // Its provider's merchant assigned to it, not the one another provider gave to a "clerk" of its own.
    EXPECT_EQ(combo_items(*main), (std::vector<std::string>{gbk("二号店")}));
}

// The account's merchants are read once, when the main window is set up: the pages that use them (bills,
// flow and coupon statistics) read nothing again when shown, so a merchant added since the login does
// not appear, and the merchant chosen in 组合框1 stays chosen.
TEST_F(LoginWindowTest, PagesThatUseTheMerchantListDoNotReadItAgain) {
    // Each round adds a new merchant (ids 4, 5, 6) and then shows one of the pages that use the
    // list. The combo, its selection at index 1 and both cache columns must stay as they were at
    // login.
    log_in_with("boss", "secret");
    ui::Window* main = main_window();
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> names{gbk("一号店"), gbk("二号店")};
    const std::vector<std::string> ids{"1", "2"};
    EXPECT_EQ(combo_items(*main), names);
    main->combo_select(form::BillsPage::组合框1, 1);
    for (const auto& [button, shopid] : {std::pair{form::MainWindow::超级按钮2, "4"},
                                         {form::MainWindow::超级按钮3, "5"},
                                         {form::MainWindow::超级按钮7, "6"}}) {
        SCOPED_TRACE(button);
        const std::string name = gbk("新店") + shopid;
        pc::test::insert_merchant(conn, {.shopid = shopid, .shopname = name, .cj_name = gbk("示范服务商")});
        main->press(button);
        EXPECT_EQ(combo_items(*main), names);
        EXPECT_EQ(main->combo_index(form::BillsPage::组合框1), 1);
        EXPECT_EQ(cache_column(merchant_cache(), &MerchantCacheEntry::cache_shopname), names);
        EXPECT_EQ(cache_column(merchant_cache(), &MerchantCacheEntry::cache_shopid), ids);
    }
    ASSERT_EQ(messages.size(), 1u); // 登录成功, and nothing after it
}

// With the page headers hidden, the tab control's own keys must not walk to a page whose button the
// account's flags disabled.
TEST_F(LoginWindowTest, CtrlTabLeavesASubAccountOnItsPage) {
    // none has only the home button enabled. On every page, each tab-switching key combination is
    // sent to the page, the tab widget and its tab bar, and the current tab must not change.
    log_in_with("none", "pw");
    ui::Window* main = main_window();
    ASSERT_NE(main, nullptr);
    auto* tabs = qobject_cast<QTabWidget*>(main->control(form::MainWindow::选择夹));
    ASSERT_NE(tabs, nullptr);
    for (int page = 0; page < tabs->count(); ++page) {
        main->tab_select(form::MainWindow::选择夹, page);
        QWidget* current = tabs->currentWidget();
        current->setFocus();
        const std::pair<int, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_PageDown, Qt::ControlModifier},
            {Qt::Key_PageUp, Qt::ControlModifier},
        };
        for (const auto& [key, modifiers] : keys) {
            for (QWidget* target :
                 {current, static_cast<QWidget*>(tabs), static_cast<QWidget*>(tabs->tabBar())}) {
                QKeyEvent press(QEvent::KeyPress, key, modifiers);
                QCoreApplication::sendEvent(target, &press);
                EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), page)
                    << "page " << page << " key " << key;
            }
        }
    }
}

// Accounts with no merchants get an empty combo with no selection (index -1). Only the buttons
// listed in enabled are on.
TEST_F(LoginWindowTest, SubAccountFlagTables) {
    struct Case {
        const char* user;
        std::vector<const char*> enabled;
    } cases[] = {{"none", {form::MainWindow::首页按钮}},
                 {"coupons", {form::MainWindow::首页按钮, form::MainWindow::超级按钮7}}};
    for (const auto& c : cases) {
        log_in_with(c.user, "pw");
        ui::Window* main = main_window();
        ASSERT_NE(main, nullptr) << c.user;
        EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), 0);
        EXPECT_EQ(main->combo_count(form::BillsPage::组合框1), 0);
        EXPECT_EQ(main->combo_index(form::BillsPage::组合框1), -1);
        for (const char* button :
             {form::MainWindow::首页按钮, form::MainWindow::超级按钮2, form::MainWindow::超级按钮3,
              form::MainWindow::超级按钮4, form::MainWindow::超级按钮5, form::MainWindow::超级按钮6,
              form::MainWindow::超级按钮7, form::MainWindow::超级按钮8}) {
            bool should = std::find_if(c.enabled.begin(), c.enabled.end(), [&](const char* b) {
                              return std::string(b) == button;
                          }) != c.enabled.end();
            EXPECT_EQ(main->is_enabled(button), should) << c.user << " " << button;
        }
        // The main window is deleted and the login window shown again, so the next case logs in
        // from a fresh start.
        main->widget()->hide();
        delete main->widget();
        login->show();
    }
}

TEST_F(LoginWindowTest, QuitButtonAndClosingEndTheProgram) {
    // The quit button counts one program end. Escape closes the window, and the second end is
    // counted only once pending events and deferred deletions have been flushed.
    login->press(form::LoginWindow::按钮2);
    EXPECT_EQ(program_ends, 1);
    press_key(login->widget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program_ends, 2);
}
