// A write is told as it landed: a row another session holds makes the server give the statement up
// before the console stops waiting (and it never lands later), and a write that found no row is told
// as a failure with its reason.
#include "admin/channel_config.h"
#include "admin/channel_config_page.h"
#include "admin/merchant_window.h"
#include "admin/merchants.h"
#include "admin/merchants_page.h"
#include "admin/openid_window.h"
#include "admin/qr_code_page.h"
#include "admin/selected_merchant.h"
#include "admin/staff_window.h"
#include "admin/sub_accounts.h"
#include "admin/sub_accounts_page.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "ui_fixture.h"

#include <functional>

using namespace pc;
using pc::test::WindowTest;

namespace {

// The read time-out of the console's connections in these tests: their lock wait is 2 seconds.
constexpr unsigned short_read_timeout = 4;
static_assert(db_lock_wait_seconds(short_read_timeout) == 2);

class WrittenRowsTest : public pc::test::MainWindowFixture {
  protected:
    // The short read time-out stays with this test: the next one points the console at the database
    // anew, with the usual time-outs.
    void SetUp() override {
        WindowTest::SetUp();
        log_in_main_account();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        app_settings().database.read_timeout_seconds = short_read_timeout;
        create_main();
    }

    void TearDown() override {
        selected_merchant() = SelectedMerchant{};
        WindowTest::TearDown();
    }

    // Provider p: merchant A1 with a configuration row, B2 without one, sub-account li.
    void seed() {
        for (const char* table :
             {"zqv_shop_member", "zqv_shop_tools", "zqv_shop_sub_admin", "zqv_shop_sub_member"}) {
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
        using namespace pc::test;
        insert_merchant(
            conn, {.user = "u1", .passwd = "x", .shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p"});
        insert_merchant(conn, {.user = "u2", .passwd = "x", .shopid = "B2", .shopname = "b", .cj_name = "p"});
        insert_channel_config(conn,
                              {.shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p", .openid = "n1"});
        insert_sub_account(conn, {.sub_user = "li", .passwd = "pw", .cj_name = "p"});
    }

    // A statement another console runs after the action's list was filled, before its last click.
    std::string meanwhile;
    void run_meanwhile() {
        if (!meanwhile.empty()) {
            ASSERT_TRUE(db_execute(conn, meanwhile)) << meanwhile;
        }
    }

    // Chooses the merchant in 组合框2 as the user does.
    void choose_merchant(const char* shopid) {
        pc::test::choose_item(*main, "组合框2", main->combo_find_key("组合框2", shopid));
    }

  public:
    // The actions, as the user takes them (called from the case tables).
    void reset_password_of(const char* shopid) {
        reload_merchant_combo(*main);
        choose_merchant(shopid);
        run_meanwhile();
        main->press("按钮5");
    }

    void delete_first_config_row() { delete_first_row(show_channel_config_page, "商户列表"); }
    void delete_first_sub_account() { delete_first_row(show_permissions_page, "超级列表框4"); }

    // Shows the page, selects the first row of its list and answers Yes to 删除 of its menu (item 2).
    void delete_first_row(void (*show_page)(ui::Window&), const char* list) {
        show_page(*main);
        run_meanwhile();
        main->list_select_row(list, 0);
        answers = {ui::answer_yes};
        menu_choice = 2;
        main->right_click(list);
        menu_choice = -1;
    }

    // Opens OpenIdWindow for the merchant's row of the QR-code list, from its menu (the notification
    // OPENID) or from 按钮9 (the summary OPENID), and submits `openid`.
    void bind_openid(const char* shopid, bool summary, const std::string& openid) {
        show_qr_code_page(*main);
        for (int row = 0; row < main->list_view_count("超级列表框5"); ++row) {
            if (main->list_view_item_text("超级列表框5", row, 0) == shopid) {
                main->list_select_row("超级列表框5", row);
            }
        }
        if (summary) {
            main->press("按钮9");
        } else {
            menu_choice = 1;
            main->right_click("超级列表框5");
            menu_choice = -1;
        }
        ui::Window* window = openid_window();
        ASSERT_NE(window, nullptr);
        window->set_text("编辑框1", openid);
        window->press("按钮1");
    }

    void add_merchant_n1() {
        ui::Window* window = create_merchant_window(*main);
        ASSERT_NE(window, nullptr);
        window->set_text("shopname_编辑框", "n");
        window->set_text("shopid_编辑框", "N1");
        window->set_text("user", "new");
        window->set_text("passwd", "pw");
        window->press("按钮1");
    }

    void change_huabei_of_a1() {
        reload_merchant_combo(*main);
        choose_merchant("A1");
        ui::Window* window = open_merchant_window_for_edit(*main);
        ASSERT_NE(window, nullptr);
        window->set_text("最小限额", "1");
        window->combo_select("花呗6期", 1);
        window->press("按钮1");
    }

    void add_staff_to_a1() {
        selected_merchant() = SelectedMerchant{gbk("一号店"), "A1"};
        ui::Window* window = create_staff_window();
        ASSERT_NE(window, nullptr);
        window->set_text("编辑框1", "7");
        window->set_text("编辑框2", "w");
        window->set_text("编辑框3", "pw");
        window->press("按钮1");
    }

    int rows_listed(const char* list) const { return main->list_view_count(list); }

    void close_openid_window() {
        if (ui::Window* window = openid_window()) {
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

struct WriteCase {
    const char* name;
    const char* other; // what another session does: holds a row, or changes the tables meanwhile
    std::function<void(WrittenRowsTest&)> act;
    std::string message; // the last message shown
    const char* rows;    // a query of what the tables hold afterwards
    std::string expected_rows;
};

std::string busy(const std::string& prefix) {
    return prefix + gbk("数据库操作失败：") + db_row_busy_text();
}

} // namespace

// Another session holds the row (or locks the table) the action writes: the server gives the
// statement up after the lock wait, before the console's read time-out, the user is told the row is
// busy, and once the other session lets go the row is still as it was.
TEST_F(WrittenRowsTest, ABusyRowIsToldAndNeverWrittenLater) {
    const std::vector<WriteCase> cases = {
        {"reset a merchant's password", "SELECT * FROM zqv_shop_member WHERE shopid = 'A1' FOR UPDATE",
         [](WrittenRowsTest& t) { t.reset_password_of("A1"); }, busy(""),
         "SELECT passwd FROM zqv_shop_member WHERE shopid = 'A1'", "x"},
        {"delete a configuration row", "SELECT * FROM zqv_shop_tools WHERE shopid = 'A1' FOR UPDATE",
         [](WrittenRowsTest& t) { t.delete_first_config_row(); }, busy(gbk("删除失败，请重试") + "\n"),
         "SELECT COUNT(*) FROM zqv_shop_tools WHERE shopid = 'A1'", "1"},
        {"bind the notification OPENID", "SELECT * FROM zqv_shop_tools WHERE shopid = 'A1' FOR UPDATE",
         [](WrittenRowsTest& t) { t.bind_openid("A1", false, "o2"); }, busy(gbk("提交失败") + "\n"),
         "SELECT openid FROM zqv_shop_tools WHERE shopid = 'A1'", "n1"},
        {"delete a sub-account", "SELECT * FROM zqv_shop_sub_admin WHERE sub_user = 'li' FOR UPDATE",
         [](WrittenRowsTest& t) { t.delete_first_sub_account(); }, busy(gbk("删除失败，请重试") + "\n"),
         "SELECT COUNT(*) FROM zqv_shop_sub_admin WHERE sub_user = 'li'", "1"},
        {"add a merchant whose shop id another session is inserting",
         "INSERT INTO zqv_shop_member (shopid, user, cj_name) VALUES ('N1', 'held', 'q')",
         [](WrittenRowsTest& t) { t.add_merchant_n1(); }, gbk("添加失败！！\n") + db_row_busy_text(),
         "SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = 'N1'", "0"},
        {"change a merchant's Huabei settings", "SELECT * FROM zqv_shop_tools WHERE shopid = 'A1' FOR UPDATE",
         [](WrittenRowsTest& t) { t.change_huabei_of_a1(); },
         gbk("修改失败！！错误信息：") + db_row_busy_text(),
         "SELECT CONCAT(huabei_mini, '|', huabei6) FROM zqv_shop_tools WHERE shopid = 'A1'", "|0"},
        {"add a staff login while the table is locked", "LOCK TABLES zqv_shop_sub_member WRITE",
         [](WrittenRowsTest& t) { t.add_staff_to_a1(); }, busy(""),
         "SELECT COUNT(*) FROM zqv_shop_sub_member", "0"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        close_openid_window();
        messages.clear();
        DbParams usual = app_settings().database;
        usual.read_timeout_seconds = db_read_timeout_seconds;
        DbConnection holder = open_database(usual);
        ASSERT_TRUE(holder);
        ASSERT_TRUE(db_execute(holder, "start transaction"));
        ASSERT_TRUE(db_execute(holder, c.other));
        RecordSet held = db_store_result(holder);
        c.act(*this);
        // Had the console given up first, it would say the connection was lost.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, c.message);
        held.reset();
        ASSERT_TRUE(db_execute(holder, "rollback"));
        ASSERT_TRUE(db_execute(holder, "UNLOCK TABLES"));
        EXPECT_EQ(scalar(c.rows), c.expected_rows);
    }
}

// A write that must change a row stands only when it found one, and says why when it did not; a write
// of the values a row already holds still found it.
TEST_F(WrittenRowsTest, AWriteThatFoundNoRowIsToldAsFailed) {
    const std::string no_config =
        gbk("提交失败：该商户还没有支付通道配置，请先在“信息配置”中为它新增配置，再绑定OPENID。");
    const std::vector<WriteCase> cases = {
        {"notification OPENID of a merchant without configuration row", "",
         [](WrittenRowsTest& t) { t.bind_openid("B2", false, "o1"); }, no_config,
         "SELECT COUNT(*) FROM zqv_shop_tools WHERE shopid = 'B2'", "0"},
        {"summary OPENID of a merchant without configuration row", "",
         [](WrittenRowsTest& t) { t.bind_openid("B2", true, "o1"); }, no_config,
         "SELECT COUNT(*) FROM zqv_shop_tools WHERE shopid = 'B2'", "0"},
        {"the OPENID the row already holds", "", [](WrittenRowsTest& t) { t.bind_openid("A1", false, "n1"); },
         gbk("提交成功"), "SELECT openid FROM zqv_shop_tools WHERE shopid = 'A1'", "n1"},
        {"configuration row deleted elsewhere after the list was filled", "DELETE FROM zqv_shop_tools",
         [](WrittenRowsTest& t) {
             t.delete_first_config_row();
             EXPECT_EQ(t.rows_listed("商户列表"), 0); // reloaded
         },
         channel_config_gone_text(), "SELECT COUNT(*) FROM zqv_shop_tools", "0"},
        {"password that already is the default",
         "UPDATE zqv_shop_member SET passwd = MD5('790862') WHERE shopid = 'A1'",
         [](WrittenRowsTest& t) { t.reset_password_of("A1"); }, password_reset_message("790862"),
         "SELECT passwd = MD5('790862') FROM zqv_shop_member WHERE shopid = 'A1'", "1"},
        {"sub-account deleted elsewhere after the list was filled", "DELETE FROM zqv_shop_sub_admin",
         [](WrittenRowsTest& t) {
             t.delete_first_sub_account();
             EXPECT_EQ(t.rows_listed("超级列表框4"), 0); // reloaded
         },
         sub_account_gone_on_delete_text(), "SELECT COUNT(*) FROM zqv_shop_sub_admin", "0"},
        {"merchant deleted elsewhere after it was chosen", "DELETE FROM zqv_shop_member WHERE shopid = 'A1'",
         [](WrittenRowsTest& t) { t.reset_password_of("A1"); }, merchant_not_own_text(),
         "SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = 'A1'", "0"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        close_openid_window();
        messages.clear();
        meanwhile = c.other;
        c.act(*this);
        meanwhile.clear();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, c.message);
        EXPECT_EQ(scalar(c.rows), c.expected_rows);
    }
    // Refused, the OPENID window stays open for another try.
    bind_openid("B2", false, "o1");
    EXPECT_NE(openid_window(), nullptr);
}
