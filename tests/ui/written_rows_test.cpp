// A write is told as it landed: a row or table another session holds past the lock wait, or rows
// held in turn past the statement bound, make the server give the statement up before the console
// stops waiting (and it never lands later); the action stops there and says so once; a row held for a
// few seconds is waited for and the action completes; and a write that found no row is told as a
// failure with its reason.
#include "admin/channel_config.h"
#include "admin/channel_config_page.h"
#include "admin/channel_config_window.h"
#include "admin/merchant_window.h"
#include "admin/merchants.h"
#include "admin/merchants_page.h"
#include "admin/openid_window.h"
#include "admin/qr_code_page.h"
#include "admin/selected_merchant.h"
#include "admin/staff_window.h"
#include "admin/sub_accounts.h"
#include "admin/sub_accounts_page.h"
#include "admin/sub_accounts_window.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "form/ChannelConfigPage.h"
#include "form/ChannelConfigWindow.h"
#include "form/MerchantWindow.h"
#include "form/MerchantsPage.h"
#include "form/OpenIdWindow.h"
#include "form/PermissionsPage.h"
#include "form/QrCodePage.h"
#include "form/StaffWindow.h"
#include "form/SubAccountWindow.h"
#include "reporting/bills_page.h"
#include "ui_fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace pc;
using pc::test::WindowTest;

namespace {

using Clock = std::chrono::steady_clock;

// The read time-out the busy cases give the console's connections: a lock wait of 2 s and a statement
// bound of 3 s keep each case short, and end, as the usual 20 s and 25 s of 30 do, before the console
// stops waiting.
constexpr unsigned quick_read_timeout = 4;
static_assert(db_lock_wait_seconds(quick_read_timeout) == 2);
static_assert(db_statement_bound_milliseconds(quick_read_timeout) == 3000);

// The lock wait of the console's connections in the running test.
std::chrono::seconds lock_wait{db_lock_wait_seconds(db_read_timeout_seconds)};

// The waits for the database the window thread made while it was watched: how many there were, how
// many showed the wait cursor, and how many lasted a lock wait (a statement given up behind another
// session's lock; every other statement of these tests answers at once). Other threads' waits (the
// sessions that hold rows) are not the window's.
struct DatabaseWaits {
    int waits = 0;
    int under_wait_cursor = 0;
    int lock_waits = 0;
    Clock::time_point started;
};
DatabaseWaits watched;
DbWaitNotice program_notice = nullptr;

void watch_wait(bool waiting) {
    program_notice(waiting);
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return;
    }
    if (waiting) {
        ++watched.waits;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        watched.under_wait_cursor += cursor != nullptr && cursor->shape() == Qt::WaitCursor ? 1 : 0;
        watched.started = Clock::now();
    } else if (Clock::now() - watched.started > lock_wait - std::chrono::seconds(1)) {
        ++watched.lock_waits;
    }
}

struct WriteCase;
struct HeldInTurnCase;

class WrittenRowsTest : public pc::test::MainWindowFixture {
  protected:
    // Runs cases of another session holding what an action needs.
    void run_busy_cases(const std::vector<WriteCase>& cases);
    // Runs cases of other sessions holding rows for a few seconds each.
    void run_held_in_turn_cases(const std::vector<HeldInTurnCase>& cases);

    // The read time-out of the connections the console opens from here on, and so their lock wait.
    static void use_read_timeout(unsigned seconds) {
        app_settings().database.read_timeout_seconds = seconds;
        lock_wait = std::chrono::seconds(db_lock_wait_seconds(seconds));
    }

    // The main window, logged in, with the window thread's waits for the database watched.
    void SetUp() override {
        WindowTest::SetUp();
        open_main_window();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        program_notice = db_wait_notice();
        ASSERT_NE(program_notice, nullptr);
        set_db_wait_notice(watch_wait);
    }

    void TearDown() override {
        if (program_notice != nullptr) {
            set_db_wait_notice(program_notice);
        }
        selected_merchant() = SelectedMerchant{};
        WindowTest::TearDown();
    }

  public:
    // Provider p: merchant A1 (assigned to sub-account li) with a configuration row, B2 without one.
    void seed() {
        for (const char* table :
             {"zqv_shop_member", "zqv_shop_tools", "zqv_shop_sub_admin", "zqv_shop_sub_member"}) {
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
        using namespace pc::test;
        insert_merchant(conn, {.user = "u1",
                               .passwd = "x",
                               .shopid = "A1",
                               .shopname = gbk("一号店"),
                               .cj_name = "p",
                               .sub_admin = "li"});
        insert_merchant(conn, {.user = "u2", .passwd = "x", .shopid = "B2", .shopname = "b", .cj_name = "p"});
        insert_channel_config(conn,
                              {.shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p", .openid = "n1"});
        insert_sub_account(conn, {.sub_user = "li", .passwd = "pw", .cj_name = "p"});
    }

    // seed() with B2 and a third merchant, C3, also assigned to li.
    void seed_three_merchants_of_li() {
        seed();
        ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_member SET sub_admin = 'li' WHERE shopid = 'B2'"));
        pc::test::insert_merchant(conn, {.user = "u3",
                                         .passwd = "x",
                                         .shopid = "C3",
                                         .shopname = "c",
                                         .cj_name = "p",
                                         .sub_admin = "li"});
    }

  protected:
    // What another console does after the action's list was filled, before its last click.
    std::function<void()> meanwhile;
    void run_meanwhile() {
        if (meanwhile) {
            meanwhile();
        }
    }

    // Chooses the merchant in 组合框2 as the user does.
    void choose_merchant(const char* shopid) {
        pc::test::choose_item(*main, form::MerchantsPage::组合框2,
                              main->combo_find_key(form::MerchantsPage::组合框2, shopid));
    }

  public:
    // The actions, as the user takes them (called from the case tables).
    void reset_password_of(const char* shopid) {
        reload_merchant_combo(*main);
        choose_merchant(shopid);
        run_meanwhile();
        main->press(form::MerchantsPage::按钮5);
    }

    void delete_first_config_row() {
        delete_first_row(show_channel_config_page, form::ChannelConfigPage::商户列表);
    }
    void delete_first_sub_account() {
        delete_first_row(show_permissions_page, form::PermissionsPage::超级列表框4);
    }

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
        for (int row = 0; row < main->list_view_count(form::QrCodePage::超级列表框5); ++row) {
            if (main->list_view_item_text(form::QrCodePage::超级列表框5, row, 0) == shopid) {
                main->list_select_row(form::QrCodePage::超级列表框5, row);
            }
        }
        if (summary) {
            main->press(form::MerchantsPage::按钮9);
        } else {
            menu_choice = 1;
            main->right_click(form::QrCodePage::超级列表框5);
            menu_choice = -1;
        }
        ui::Window* window = openid_window();
        ASSERT_NE(window, nullptr);
        window->set_text(form::OpenIdWindow::编辑框1, openid);
        run_meanwhile();
        window->press(form::OpenIdWindow::按钮1);
    }

    void add_merchant_n1() {
        ui::Window* window = create_merchant_window(*main);
        ASSERT_NE(window, nullptr);
        window->set_text(form::MerchantWindow::shopname_编辑框, "n");
        window->set_text(form::MerchantWindow::shopid_编辑框, "N1");
        window->set_text(form::MerchantWindow::user, "new");
        window->set_text(form::MerchantWindow::passwd, "pw");
        run_meanwhile();
        window->press(form::MerchantWindow::按钮1);
    }

    void change_huabei_of_a1() {
        reload_merchant_combo(*main);
        choose_merchant("A1");
        ui::Window* window = open_merchant_window_for_edit(*main);
        ASSERT_NE(window, nullptr);
        window->set_text(form::MerchantWindow::最小限额, "1");
        window->combo_select(form::MerchantWindow::花呗6期, 1);
        run_meanwhile();
        window->press(form::MerchantWindow::按钮1);
    }

    void add_staff_to_a1() {
        selected_merchant() = SelectedMerchant{gbk("一号店"), "A1"};
        ui::Window* window = create_staff_window();
        ASSERT_NE(window, nullptr);
        window->set_text(form::StaffWindow::编辑框1, "7");
        window->set_text(form::StaffWindow::编辑框2, "w");
        window->set_text(form::StaffWindow::编辑框3, "pw");
        run_meanwhile();
        window->press(form::StaffWindow::按钮1);
    }

    void delete_merchant_a1() {
        reload_merchant_combo(*main);
        choose_merchant("A1");
        run_meanwhile();
        answers = {ui::answer_yes};
        main->press(form::MerchantsPage::按钮6);
    }

    void add_sub_account_new() {
        ui::Window* window = create_sub_account_window(*main);
        ASSERT_NE(window, nullptr);
        window->set_text(form::SubAccountWindow::user, "new");
        window->set_text(form::SubAccountWindow::passwd, "pw");
        run_meanwhile();
        window->press(form::SubAccountWindow::按钮1);
    }

    // Saves A1's configuration with new store ids from a fresh configuration window.
    void save_config_of_a1() {
        ui::Window* window = create_channel_config_window(*main);
        ASSERT_NE(window, nullptr);
        window->set_text(form::ChannelConfigWindow::门店名称, gbk("一号店"));
        window->set_text(form::ChannelConfigWindow::沁付通商户ID, "A1");
        window->set_text(form::ChannelConfigWindow::外部门店, "s");
        window->set_text(form::ChannelConfigWindow::口碑门店, "k");
        window->set_text(form::ChannelConfigWindow::支付宝授权码, "t");
        window->set_text(form::ChannelConfigWindow::微信商户号, "7");
        run_meanwhile();
        window->press(form::ChannelConfigWindow::按钮EX1);
    }

    void edit_first_config_row() {
        show_channel_config_page(*main);
        main->list_select_row(form::ChannelConfigPage::商户列表, 0);
        run_meanwhile();
        open_channel_config_for_edit(*main);
    }

    void edit_huabei_of_a1() {
        reload_merchant_combo(*main);
        choose_merchant("A1");
        run_meanwhile();
        open_merchant_window_for_edit(*main);
    }

    // Shows a page of 选择夹 as its button does, once the other session holds what it reads.
    void show_page_once_held(void (*show)(ui::Window&)) {
        run_meanwhile();
        show(*main);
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

// Other sessions, one per hold, each taking its hold in a transaction of its own before the action's
// last click and letting go `held` after the one before it did (the first `held` after all are taken).
struct HeldInTurnCase {
    const char* name;
    unsigned read_timeout; // of the console's connections
    void (WrittenRowsTest::*seed)();
    std::vector<std::string> holds;
    std::chrono::milliseconds held;
    std::function<void(WrittenRowsTest&)> act;
    std::string message; // the last message shown
    const char* rows;    // a query of what the tables hold once every hold is let go
    std::string expected_rows;
};

// The sessions of a HeldInTurnCase, on a thread of their own.
class HeldInTurn {
  public:
    HeldInTurn(const DbParams& params, const std::vector<std::string>& holds, std::chrono::milliseconds held)
        : thread_([this, params, holds, held] { hold_and_let_go(params, holds, held); }) {
        taken_.get_future().wait();
    }
    HeldInTurn(const HeldInTurn&) = delete;
    HeldInTurn& operator=(const HeldInTurn&) = delete;
    // Returns once every hold is let go.
    ~HeldInTurn() { thread_.join(); }

  private:
    void hold_and_let_go(const DbParams& params, const std::vector<std::string>& holds,
                         std::chrono::milliseconds held) {
        std::vector<DbConnection> sessions;
        for (const std::string& hold : holds) {
            DbConnection& session = sessions.emplace_back(open_database(params));
            EXPECT_TRUE(db_begin(session));
            EXPECT_TRUE(db_execute(session, hold)) << hold;
            RecordSet rows = db_store_result(session);
        }
        taken_.set_value();
        Clock::time_point let_go = Clock::now();
        for (DbConnection& session : sessions) {
            let_go += held;
            std::this_thread::sleep_until(let_go);
            EXPECT_TRUE(db_rollback(session));
        }
    }

    std::promise<void> taken_;
    std::thread thread_;
};

std::string busy(const std::string& prefix) {
    return prefix + gbk("数据库操作失败：") + db_row_busy_text();
}

constexpr const char* merchants_locked = "LOCK TABLES zqv_shop_member WRITE";
constexpr const char* a1_held = "SELECT * FROM zqv_shop_member WHERE shopid = 'A1' FOR UPDATE";
constexpr const char* a1_config_held = "SELECT * FROM zqv_shop_tools WHERE shopid = 'A1' FOR UPDATE";

// Each case: another session takes its hold just before the action's last click and keeps it until
// the action has returned. The server gives the statement up after the lock wait, well before the
// console's read time-out; the action stops there, having waited once (with the wait cursor) and said
// so once; and once the other session lets go, the rows are still as they were.
void WrittenRowsTest::run_busy_cases(const std::vector<WriteCase>& cases) {
    WrittenRowsTest& t = *this;
    use_read_timeout(quick_read_timeout);
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        t.seed();
        t.close_openid_window();
        t.messages.clear();
        DbConnection holder = open_database(app_settings().database);
        ASSERT_TRUE(holder);
        RecordSet held;
        Clock::time_point hold_taken;
        t.meanwhile = [&] {
            ASSERT_TRUE(db_execute(holder, "start transaction"));
            ASSERT_TRUE(db_execute(holder, c.other)) << c.other;
            held = db_store_result(holder);
            watched = DatabaseWaits{};
            hold_taken = Clock::now();
        };
        c.act(t);
        const auto waited = Clock::now() - hold_taken;
        t.meanwhile = nullptr;
        held.reset();
        ASSERT_TRUE(db_execute(holder, "rollback"));
        ASSERT_TRUE(db_execute(holder, "UNLOCK TABLES"));
        // Had the console given up first, it would say the connection was lost.
        ASSERT_FALSE(t.messages.empty());
        EXPECT_EQ(t.messages.back().text, c.message);
        EXPECT_EQ(std::count_if(t.messages.begin(), t.messages.end(),
                                [](const ui::MessageRecord& m) {
                                    return m.text.find(db_row_busy_text()) != std::string::npos;
                                }),
                  1);
        EXPECT_EQ(watched.lock_waits, 1) << "statements given up behind the lock";
        EXPECT_EQ(watched.under_wait_cursor, watched.waits);
        // Given up at the lock wait of these cases, not at the usual one (20 s); not a benchmark.
        EXPECT_LT(waited, std::chrono::seconds(10));
        EXPECT_EQ(t.scalar(c.rows), c.expected_rows);
    }
}

// Each case: the other sessions take their holds just before the action's last click. The action
// waits for them with the wait cursor and says once how it went: completed when each hold is let go
// within the lock wait and all of them within the statement bound, given up by the server (and told
// as busy, not as a lost connection) otherwise. Once every hold is let go, the rows are as the message
// says: a statement given up never lands later.
void WrittenRowsTest::run_held_in_turn_cases(const std::vector<HeldInTurnCase>& cases) {
    WrittenRowsTest& t = *this;
    for (const HeldInTurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        use_read_timeout(c.read_timeout);
        (t.*c.seed)();
        t.messages.clear();
        std::optional<HeldInTurn> holders;
        Clock::time_point holds_taken;
        t.meanwhile = [&] {
            holders.emplace(app_settings().database, c.holds, c.held);
            watched = DatabaseWaits{};
            holds_taken = Clock::now();
        };
        c.act(t);
        const auto waited = Clock::now() - holds_taken;
        t.meanwhile = nullptr;
        holders.reset();
        ASSERT_FALSE(t.messages.empty());
        EXPECT_EQ(t.messages.back().text, c.message);
        EXPECT_EQ(watched.under_wait_cursor, watched.waits);
        // The action waited for the first hold rather than giving up before it was let go.
        EXPECT_GE(waited, c.held);
        EXPECT_EQ(t.scalar(c.rows), c.expected_rows);
    }
}

} // namespace

TEST_F(WrittenRowsTest, ABusyRowIsToldAndNeverWrittenLater) {
    const std::string reset_rows = "SELECT passwd FROM zqv_shop_member WHERE shopid = 'A1'";
    const std::string sub_account_rows =
        "SELECT CONCAT((SELECT COUNT(*) FROM zqv_shop_sub_admin WHERE sub_user = "
        "'li'), '|', (SELECT sub_admin FROM zqv_shop_member WHERE shopid = 'A1'))";
    const std::string config_rows = "SELECT CONCAT(store_id, '|', wx_sub_mch_id) FROM zqv_shop_tools WHERE "
                                    "shopid = 'A1'";
    const std::vector<WriteCase> cases = {
        {"reset a merchant's password", a1_held, [](WrittenRowsTest& t) { t.reset_password_of("A1"); },
         busy(""), reset_rows.c_str(), "x"},
        {"reset a merchant's password while the merchants are locked", merchants_locked,
         [](WrittenRowsTest& t) { t.reset_password_of("A1"); }, busy(""), reset_rows.c_str(), "x"},
        {"delete a merchant while the merchants are locked", merchants_locked,
         [](WrittenRowsTest& t) { t.delete_merchant_a1(); }, busy(""),
         "SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = 'A1'", "1"},
        {"delete a configuration row", a1_config_held,
         [](WrittenRowsTest& t) { t.delete_first_config_row(); }, busy(gbk("删除失败，请重试") + "\n"),
         "SELECT COUNT(*) FROM zqv_shop_tools WHERE shopid = 'A1'", "1"},
        {"save a configuration", a1_config_held, [](WrittenRowsTest& t) { t.save_config_of_a1(); },
         gbk("操作失败，请重试！\n") + db_row_busy_text(), config_rows.c_str(), "|"},
        // Under a table lock the account's own lookup, which also looks for a provider twin among the
        // merchants and configurations, is the statement given up first.
        {"save a configuration while the merchants are locked", merchants_locked,
         [](WrittenRowsTest& t) { t.save_config_of_a1(); }, busy(""), config_rows.c_str(), "|"},
        {"save a configuration while the configurations are locked", "LOCK TABLES zqv_shop_tools WRITE",
         [](WrittenRowsTest& t) { t.save_config_of_a1(); }, busy(""), config_rows.c_str(), "|"},
        {"bind the notification OPENID", a1_config_held,
         [](WrittenRowsTest& t) { t.bind_openid("A1", false, "o2"); }, busy(gbk("提交失败") + "\n"),
         "SELECT openid FROM zqv_shop_tools WHERE shopid = 'A1'", "n1"},
        {"delete a sub-account", "SELECT * FROM zqv_shop_sub_admin WHERE sub_user = 'li' FOR UPDATE",
         [](WrittenRowsTest& t) { t.delete_first_sub_account(); }, busy(gbk("删除失败，请重试") + "\n"),
         sub_account_rows.c_str(), "1|li"},
        {"delete a sub-account whose merchant another session holds", a1_held,
         [](WrittenRowsTest& t) { t.delete_first_sub_account(); }, busy(gbk("删除失败，请重试") + "\n"),
         sub_account_rows.c_str(), "1|li"},
        {"delete a sub-account while the merchants are locked", merchants_locked,
         [](WrittenRowsTest& t) { t.delete_first_sub_account(); }, busy(""), sub_account_rows.c_str(),
         "1|li"},
        {"add a sub-account whose name another session holds",
         "SELECT * FROM zqv_shop_sub_admin WHERE sub_user = 'new' FOR UPDATE",
         [](WrittenRowsTest& t) { t.add_sub_account_new(); }, busy(""),
         "SELECT COUNT(*) FROM zqv_shop_sub_admin WHERE sub_user = 'new'", "0"},
        {"add a merchant whose shop id another session is inserting",
         "INSERT INTO zqv_shop_member (shopid, user, cj_name) VALUES ('N1', 'held', 'q')",
         [](WrittenRowsTest& t) { t.add_merchant_n1(); }, gbk("添加失败！！\n") + db_row_busy_text(),
         "SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = 'N1'", "0"},
        {"change a merchant's Huabei settings", a1_config_held,
         [](WrittenRowsTest& t) { t.change_huabei_of_a1(); },
         gbk("修改失败！！错误信息：") + db_row_busy_text(),
         "SELECT CONCAT(huabei_mini, '|', huabei6) FROM zqv_shop_tools WHERE shopid = 'A1'", "|0"},
        {"change a merchant's Huabei settings while the merchants are locked", merchants_locked,
         [](WrittenRowsTest& t) { t.change_huabei_of_a1(); }, busy(""),
         "SELECT CONCAT(huabei_mini, '|', huabei6) FROM zqv_shop_tools WHERE shopid = 'A1'", "|0"},
        {"add a staff login while the table is locked", "LOCK TABLES zqv_shop_sub_member WRITE",
         [](WrittenRowsTest& t) { t.add_staff_to_a1(); }, busy(""),
         "SELECT COUNT(*) FROM zqv_shop_sub_member", "0"},
    };
    run_busy_cases(cases);
}

// A page or window whose list the other session's table lock holds up: told once, at the first read
// given up, and the rest of the opening asks nothing more.
TEST_F(WrittenRowsTest, ABusyListIsToldOnceAndTheActionStops) {
    const char* merchants = "SELECT COUNT(*) FROM zqv_shop_member";
    const std::vector<WriteCase> cases = {
        {"show the merchants page", merchants_locked,
         [](WrittenRowsTest& t) { t.show_page_once_held(show_merchants_page); }, busy(""), merchants, "2"},
        {"show the bills page", merchants_locked,
         [](WrittenRowsTest& t) { t.show_page_once_held(show_bills_page); }, busy(""), merchants, "2"},
        {"open a configuration row to change it", merchants_locked,
         [](WrittenRowsTest& t) { t.edit_first_config_row(); }, busy(""), merchants, "2"},
        {"open a merchant's Huabei settings", merchants_locked,
         [](WrittenRowsTest& t) { t.edit_huabei_of_a1(); }, busy(""), merchants, "2"},
    };
    run_busy_cases(cases);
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
             EXPECT_EQ(t.rows_listed(form::ChannelConfigPage::商户列表), 0); // reloaded
         },
         channel_config_gone_text(), "SELECT COUNT(*) FROM zqv_shop_tools", "0"},
        {"password that already is the default",
         "UPDATE zqv_shop_member SET passwd = MD5('790862') WHERE shopid = 'A1'",
         [](WrittenRowsTest& t) { t.reset_password_of("A1"); }, password_reset_message("790862"),
         "SELECT passwd = MD5('790862') FROM zqv_shop_member WHERE shopid = 'A1'", "1"},
        {"sub-account deleted elsewhere after the list was filled", "DELETE FROM zqv_shop_sub_admin",
         [](WrittenRowsTest& t) {
             t.delete_first_sub_account();
             EXPECT_EQ(t.rows_listed(form::PermissionsPage::超级列表框4), 0); // reloaded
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
        if (*c.other != '\0') {
            meanwhile = [&] { ASSERT_TRUE(db_execute(conn, c.other)) << c.other; };
        }
        c.act(*this);
        meanwhile = nullptr;
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, c.message);
        EXPECT_EQ(scalar(c.rows), c.expected_rows);
    }
    // Refused, the OPENID window stays open for another try.
    bind_openid("B2", false, "o1");
    EXPECT_NE(openid_window(), nullptr);
}

// Rows another session holds for a few seconds are waited for, with the usual time-outs, and the action
// completes; rows held in turn, each let go within the lock wait, keep a statement waiting past the
// statement bound: the server gives it up before the console stops waiting for it (the console's
// connections get a read time-out of 6 s here: a lock wait of 4 s, a statement bound of 5 s; the
// holds are let go 3 s apart, the last 9 s after the click).
TEST_F(WrittenRowsTest, RowsHeldForSecondsAreWaitedForWithinTheStatementBound) {
    const std::string sub_account_rows =
        "SELECT CONCAT((SELECT COUNT(*) FROM zqv_shop_sub_admin WHERE sub_user = 'li'), '|', "
        "(SELECT IFNULL(GROUP_CONCAT(shopid ORDER BY shopid), '') FROM zqv_shop_member WHERE sub_admin = "
        "'li'))";
    const auto held = [](const char* shopid) {
        return std::string("SELECT * FROM zqv_shop_member WHERE shopid = '") + shopid + "' FOR UPDATE";
    };
    const std::vector<HeldInTurnCase> cases = {
        {"reset a merchant's password while another session holds it 4.5 s",
         db_read_timeout_seconds,
         &WrittenRowsTest::seed,
         {held("A1")},
         std::chrono::milliseconds(4500),
         [](WrittenRowsTest& t) { t.reset_password_of("A1"); },
         password_reset_message("790862"),
         "SELECT passwd = MD5('790862') FROM zqv_shop_member WHERE shopid = 'A1'",
         "1"},
        {"delete a sub-account whose merchant another session holds 4.5 s",
         db_read_timeout_seconds,
         &WrittenRowsTest::seed,
         {held("A1")},
         std::chrono::milliseconds(4500),
         [](WrittenRowsTest& t) { t.delete_first_sub_account(); },
         gbk("删除成功！"),
         sub_account_rows.c_str(),
         "0|"},
        {"delete a sub-account whose three merchants other sessions hold in turn",
         6,
         &WrittenRowsTest::seed_three_merchants_of_li,
         {held("A1"), held("B2"), held("C3")},
         std::chrono::milliseconds(3000),
         [](WrittenRowsTest& t) { t.delete_first_sub_account(); },
         busy(gbk("删除失败，请重试") + "\n"),
         sub_account_rows.c_str(),
         "1|A1,B2,C3"},
    };
    static_assert(db_lock_wait_seconds(6) == 4 && db_statement_bound_milliseconds(6) == 5000);
    run_held_in_turn_cases(cases);
}
