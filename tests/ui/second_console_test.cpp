// An open console while another console (the provider's main account at another desk) changes the
// rows under it: every action reads the account's own row, and the merchant it addresses, as they
// are when it runs, not as the login left them. The account is its own row, not any row of its names:
// a password changed elsewhere, a sub-account deleted and created again with another password, or a
// provider whose name the server takes for the account's all stop the open console; an edit that keeps
// the password does not.
#include "admin/channel_config_page.h"
#include "admin/channel_config_window.h"
#include "admin/merchant_assign.h"
#include "admin/merchant_assign_window.h"
#include "admin/merchant_window.h"
#include "admin/merchants.h"
#include "admin/openid_window.h"
#include "admin/sub_accounts.h"
#include "admin/sub_accounts_page.h"
#include "admin/sub_accounts_window.h"
#include "app/profile_window.h"
#include "console/merchant_list_ui.h"
#include "core/account_rights.h"
#include "core/date_time.h"
#include "core/merchant_cache.h"
#include "form/BillsPage.h"
#include "form/ChannelConfigPage.h"
#include "form/ChannelConfigWindow.h"
#include "form/CouponStatsPage.h"
#include "form/FlowStatsPage.h"
#include "form/MainWindow.h"
#include "form/MerchantAssignWindow.h"
#include "form/MerchantWindow.h"
#include "form/MerchantsPage.h"
#include "form/OpenIdWindow.h"
#include "form/PermissionsPage.h"
#include "form/ProfileWindow.h"
#include "form/QrCodePage.h"
#include "form/SubAccountWindow.h"
#include "reporting/bills.h"
#include "reporting/bills_page.h"
#include "reporting/coupon_stats_page.h"
#include "reporting/fee_rates.h"
#include "reporting/flow_stats_page.h"
#include "reporting/merchant_counted.h"
#include "runtime/event_wait.h"
#include "runtime/list_checks.h"
#include "runtime/ui_thread.h"
#include "ui_fixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <thread>
#include <utility>

namespace pc::test {
namespace {

constexpr const char* provider = "p";
// A provider whose name the server's comparison cannot tell from p's.
constexpr const char* provider_twin = "P";

// A sub-account of provider p with its five rights.
void insert_sub_account_with_every_right(const DbConnection& conn, const char* sub_user, const char* passwd) {
    insert_sub_account(conn, {.sub_user = sub_user,
                              .passwd = passwd,
                              .time = "t",
                              .cj_name = provider,
                              .is_zhangdan = 1,
                              .is_shanghu = 1,
                              .is_liushui = 1,
                              .is_peizhi = 1,
                              .is_quanma = 1});
}

// The main account u of provider p at the other desk, for the windows it works in: while it stands the
// login state is u's and the clock shows 2018-08-02 09:30:00; then the open console's account again.
class OtherDeskLogin {
  public:
    explicit OtherDeskLogin(const DbConnection& conn) : saved_(login_state()) {
        LoginState& state = login_state();
        state.is_main_account = 1;
        state.provider_name = provider;
        state.login_user = "u";
        state.flags = PermissionFlags{};
        state.row_mark =
            account_row_mark(query_scalar(conn, "SELECT passwd FROM zqv_admin_member WHERE user = 'u'"));
        set_test_clock(make_date_time(2018, 8, 2, 9, 30, 0));
    }
    ~OtherDeskLogin() {
        clear_test_clock();
        static_cast<AccountRecord&>(login_state()) = saved_;
    }
    OtherDeskLogin(const OtherDeskLogin&) = delete;
    OtherDeskLogin& operator=(const OtherDeskLogin&) = delete;

  private:
    AccountRecord saved_;
};

// The provider's main account at another desk: its own statements and windows, its statements run on a
// connection of its own.
class SecondConsole {
  public:
    explicit SecondConsole(const DbConnection& conn) : conn_(conn) {}
    ~SecondConsole() { finish(); }
    SecondConsole(const SecondConsole&) = delete;
    SecondConsole& operator=(const SecondConsole&) = delete;

    // Waits for what the other desk still does while the open console acts.
    void finish() {
        if (committer_.joinable()) {
            committer_.join();
            EXPECT_TRUE(insert_waited_) << "no add of the open console waited on the other desk's row";
        }
    }

    // 商户划分 unticked for the merchant.
    void release(const std::string& shopid) {
        ASSERT_EQ(set_merchant_assignment(conn_, provider, shopid, false, "s"), AssignmentWrite::written);
    }

    // Sub-account s saved with one of its five rights closed (0 is_zhangdan ... 4 is_quanma) and its
    // password kept, in its window (which writes the time of the edit).
    void close_right(int flag) {
        PermissionChoices rights{1, 1, 1, 1, 1};
        rights[static_cast<std::size_t>(flag)] = 0;
        edit_in_window("pw", rights);
    }

    // 修改账号 of sub-account s on the permissions page: the password box and the five combos set, then
    // 提交; the window writes the row with the time of the edit and closes.
    void edit_in_window(const std::string& password, const PermissionChoices& rights) {
        OtherDeskLogin desk(conn_);
        ui::Window* page = ui::Window::load(form::PermissionsPage::PermissionsPage);
        ASSERT_NE(page, nullptr);
        const std::unique_ptr<QWidget> page_widget(page->widget());
        bind_permissions_page(*page);
        reload_sub_account_list(*page);
        constexpr const char* list = form::PermissionsPage::超级列表框4;
        for (int row = 0; row < page->list_view_count(list); ++row) {
            if (page->list_view_item_text(list, row, 1) == "s") {
                page->list_select_row(list, row);
            }
        }
        ui::Window* edit = open_sub_account_for_edit(*page);
        ASSERT_NE(edit, nullptr);
        const QPointer<QWidget> edit_widget = edit->widget();
        edit->set_text(form::SubAccountWindow::passwd, password);
        const char* combos[5] = {form::SubAccountWindow::账单权限, form::SubAccountWindow::商户权限,
                                 form::SubAccountWindow::流水权限, form::SubAccountWindow::配置权限,
                                 form::SubAccountWindow::券码权限};
        for (std::size_t i = 0; i < 5; ++i) {
            edit->combo_select(combos[i], rights[i]);
        }
        edit->press(form::SubAccountWindow::按钮1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(edit_widget.isNull()) << "the edit was not saved";
    }

    // Another login U of provider p, with the password of u: the platform's case variant of u.
    void add_case_variant_of_the_login(const std::string& password) {
        insert_admin(conn_, {.user = "U", .passwd = md5_hex(password), .name = provider});
    }

    // Provider q's sub-account `sub_user`, written in a transaction that stands open until an add of
    // the open console (whose lookup therefore did not see it) waits on its key; then committed.
    void add_sub_account_of_q_committed_while_the_add_waits(const std::string& sub_user) {
        ASSERT_TRUE(db_begin(conn_));
        insert_sub_account(conn_, {.sub_user = sub_user, .passwd = "theirs", .time = "t", .cj_name = "q"});
        DbParams params;
        ASSERT_TRUE(test_database_params(params));
        committer_ = std::thread([this, params] {
            DbConnection watcher = open_database(params);
            for (int i = 0; i < 1000 && !insert_waited_; ++i) {
                insert_waited_ =
                    query_scalar(watcher,
                                 "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> "
                                 "CONNECTION_ID() AND INFO LIKE 'INSERT INTO `zqv_shop_sub_admin`%'") == "1";
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            db_commit(conn_); // the open console's thread waits in its insert meanwhile
        });
    }

    // Sub-account s saved again with every right open, a later time and `password`.
    void edit_sub_account(const std::string& password) {
        ASSERT_EQ(save_sub_account(conn_, SubAccountWindowMode::edit,
                                   {"s", password, "t2", provider, {1, 1, 1, 1, 1}, "n"}),
                  SubAccountSave::saved);
    }

    // Sub-account s deleted, then added again under its name with its rights and merchant A1.
    void recreate_sub_account() {
        delete_sub_account();
        ASSERT_EQ(save_sub_account(conn_, SubAccountWindowMode::add,
                                   {"s", "pw2", "t2", provider, {1, 1, 1, 1, 1}, "n"}),
                  SubAccountSave::saved);
        ASSERT_EQ(set_merchant_assignment(conn_, provider, "A1", true, "s"), AssignmentWrite::written);
    }

    // Merchant `shopid` given to sub-account t (added first).
    void give_to_another_sub_account(const std::string& shopid) {
        ASSERT_EQ(save_sub_account(conn_, SubAccountWindowMode::add,
                                   {"t", "pt", "t", provider, {1, 1, 1, 1, 1}, "n"}),
                  SubAccountSave::saved);
        ASSERT_EQ(set_merchant_assignment(conn_, provider, shopid, true, "t"), AssignmentWrite::written);
    }

    // The main account's password changed at the other desk.
    void change_main_password() {
        ASSERT_TRUE(db_execute(conn_, "UPDATE zqv_admin_member SET passwd = '" + md5_hex("elsewhere") +
                                          "' WHERE user = 'u' AND name = 'p'"));
    }

    // A provider "P" added by the platform, with a merchant of its own: the server's comparison takes
    // its name for p's.
    void create_provider_twin() {
        insert_admin(conn_, {.user = "w", .passwd = md5_hex("w"), .name = "P"});
        insert_merchant(conn_,
                        {.user = "t1", .passwd = "old", .shopid = "T1", .shopname = "twin", .cj_name = "P"});
    }

    // 删除账号 of sub-account s.
    void delete_sub_account() {
        std::string failure;
        ASSERT_EQ(remove_sub_account(conn_, provider, "s", failure), DbChange::applied) << failure;
    }

    // The merchant deleted with all its rows; then provider `other` (q unless named) files a merchant
    // of the same shop id and name, with an order and a coupon of its own.
    void recreate_under_another_provider(const std::string& shopid, const char* other = "q") {
        std::string failure;
        ASSERT_EQ(delete_merchant_rows(conn_, main_account_of(provider), shopid, failure),
                  MerchantDeletion::deleted)
            << failure;
        insert_merchant(conn_, {.shopid = shopid, .shopname = gbk("一号店"), .cj_name = other});
        insert_payment(conn_, {.Shopid = shopid,
                               .Shoppayid = "q1",
                               .Payclass = gbk("支付宝"),
                               .Money = "7",
                               .Time = 1533052800,
                               .Shopname = gbk("一号店"),
                               .status = gbk("已支付")});
        insert_coupon(conn_,
                      {.Shopid = shopid, .code_class = gbk("微团券"), .money = "7", .time = 1533052800});
    }

    // Sub-account s deleted and S, a name the server's comparison cannot tell from s, created in its
    // place and given merchants A1 and B2.
    void replace_sub_account_by_its_twin() {
        delete_sub_account();
        insert_sub_account_with_every_right(conn_, "S", "other");
        for (const char* shopid : {"A1", "B2"}) {
            ASSERT_EQ(set_merchant_assignment(conn_, provider, shopid, true, "S"), AssignmentWrite::written);
        }
    }

    // The main account's own login removed by the platform.
    void delete_main_login() {
        ASSERT_TRUE(db_execute(conn_, "DELETE FROM zqv_admin_member WHERE user = 'u'"));
    }

    const DbConnection& connection() const { return conn_; }

  private:
    const DbConnection& conn_;
    std::thread committer_;
    std::atomic<bool> insert_waited_ = false;
};

enum class Account { main_account, sub_account };

class SecondConsoleTest;

struct Case {
    const char* name;
    Account account;
    std::function<void(SecondConsoleTest&)> prepare; // in the open console, before the change
    std::function<void(SecondConsole&)> change;
    std::function<void(SecondConsoleTest&)> act; // in the open console, after the change
    const char* rows;                            // what the action must leave as it found
    std::string rows_expected;
    std::function<std::string()> message; // the one message the action shows
    const char* list;                     // a list the action leaves empty; nullptr for none
    // A merchant after whose counting the change comes, in the middle of the action's run (the rows
    // are then read right after the change, and again after the run); nullptr: before the action.
    const char* during = nullptr;
    // What an action that goes ahead leaves of the rows; nullptr: the rows as it found them.
    const char* rows_after = nullptr;
    // The change comes after the flow run has recomputed the fees of `during`, before the next
    // merchant's, rather than after it has counted it.
    bool during_fees = false;
};

// Test names carry the case's name; its fields are not printed.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SecondConsoleTest : public MainWindowFixture, public ::testing::WithParamInterface<Case> {
  public:
    ui::Window* window = nullptr; // a window the case opened

    ui::Window& console() { return *main; }

    void SetUp() override {
        WindowTest::SetUp();
        log_in_main_account();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        insert_sub_account_with_every_right(conn, "s", "pw");
        insert_merchant(conn, {.user = "a1",
                               .passwd = "old",
                               .shopid = "A1",
                               .shopname = gbk("一号店"),
                               .cj_name = provider,
                               .sub_admin = "s"});
        insert_merchant(conn, {.user = "b2", .shopid = "B2", .shopname = "two", .cj_name = provider});
        insert_payment(conn, {.Shopid = "A1",
                              .Shoppayid = "p1",
                              .Payclass = gbk("支付宝"),
                              .Money = "100",
                              .Time = 1533052800,
                              .Shopname = gbk("一号店"),
                              .status = gbk("已支付")});
        insert_channel_config(
            conn, {.shopid = "A1", .shopname = gbk("一号店"), .cj_name = provider, .sub_admin = "s"});
        if (GetParam().account == Account::sub_account) {
            LoginState& state = login_state();
            state.is_main_account = 0;
            state.sub_user = "s";
            state.flags = PermissionFlags{1, 1, 1, 1, 1};
            store_account_row(conn);
        }
        create_main();
        if (HasFatalFailure()) {
            return;
        }
        main->set_text(form::BillsPage::开始时间框, "2018-08-01 00:00:00");
        main->set_text(form::BillsPage::结束时间框, "2018-08-01 23:59:59");
    }

    void TearDown() override {
        EXPECT_TRUE(runs_ended());
        fee_rates() = FeeRates{};
        WindowTest::TearDown();
    }

    static bool runs_ended() {
        return ui::wait_handling_events_until(
            [] {
                return !bills_query_running() && !flow_statistics_running() && !coupon_statistics_running();
            },
            60'000);
    }

    // The paid Alipay orders of merchant A1, as 按钮19 lists them.
    void query_bills() {
        main->tab_select(form::BillsPage::高级选择夹1, 0);
        main->set_checked(form::BillsPage::单选框1, true);
        main->combo_select(form::BillsPage::组合框1, main->combo_find_key(form::BillsPage::组合框1, "A1"));
        main->press(form::BillsPage::按钮19);
        ASSERT_TRUE(runs_ended());
    }

    // Merchant B2's order and coupon, and a coupon of A1's, all of 2018-08-01.
    void add_orders_and_coupons() {
        insert_payment(conn, {.Shopid = "B2",
                              .Shoppayid = "b1",
                              .Payclass = gbk("支付宝"),
                              .Money = "100",
                              .Time = 1533052800,
                              .Shopname = "two",
                              .status = gbk("已支付"),
                              .sxf = "9"});
        insert_coupon(conn, {.Shopid = "A1", .code_class = gbk("微团券"), .money = "5", .time = 1533052800});
        insert_coupon(conn, {.Shopid = "B2", .code_class = gbk("微团券"), .money = "2", .time = 1533052800});
    }

    // Merchant B2 given to sub-account s as well.
    void assign_b2() {
        ASSERT_EQ(set_merchant_assignment(conn, provider, "B2", true, "s"), AssignmentWrite::written);
    }

    // Merchant B2 given to sub-account s before the console was set up: its merchant list holds B2 too,
    // read as the main window's set-up reads it.
    void assign_b2_before_set_up() {
        assign_b2();
        ASSERT_TRUE(load_merchant_list(*main, conn));
    }

    // The flow statistics of 2018-08-01 from their page, the stored fees recomputed at 0.38 %.
    void run_flow_statistics() {
        fee_rates() = FeeRates{fee_rate_from_text("0.38"), 0.0F, FeeRateFault::none, FeeRateFault::none};
        main->press(form::MainWindow::超级按钮3);
        main->set_text(form::FlowStatsPage::开始时间框1, "2018-08-01 00:00:00");
        main->set_text(form::FlowStatsPage::结束时间框1, "2018-08-01 23:59:59");
        main->set_checked(form::FlowStatsPage::统计手续费, true);
        main->press(form::FlowStatsPage::按钮2);
        ASSERT_TRUE(runs_ended());
    }

    // The coupon statistics of 2018-08-01 from their page.
    void run_coupon_statistics() {
        main->press(form::MainWindow::超级按钮7);
        main->set_text(form::CouponStatsPage::开始时间框2, "2018-08-01 00:00:00");
        main->set_text(form::CouponStatsPage::结束时间框2, "2018-08-01 23:59:59");
        main->press(form::CouponStatsPage::券码查询);
        ASSERT_TRUE(runs_ended());
    }

    // Each row of the list as the texts of `columns`, separated by blanks.
    std::vector<std::string> rows_shown(const char* list, std::initializer_list<int> columns) const {
        std::vector<std::string> rows;
        for (int r = 0; r < main->list_view_count(list); ++r) {
            std::string row;
            for (int c : columns) {
                row += (row.empty() ? "" : " ") + main->list_view_item_text(list, r, c);
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<std::string> texts(std::initializer_list<const char*> labels) const {
        std::vector<std::string> shown;
        for (const char* label : labels) {
            shown.push_back(main->text(label));
        }
        return shown;
    }

    // Merchant A1 chosen in 组合框2 of the merchants page.
    void choose_merchant_a1() {
        main->press(form::MainWindow::超级按钮4);
        choose_item(*main, form::MerchantsPage::组合框2,
                    main->combo_find_key(form::MerchantsPage::组合框2, "A1"));
        ASSERT_EQ(main->text(form::MerchantsPage::商户ID), "A1");
    }

    // The row of merchant A1 selected in `list`, its shop id in column `column`.
    void select_a1(const char* list, int column) {
        for (int row = 0; row < main->list_view_count(list); ++row) {
            if (main->list_view_item_text(list, row, column) == "A1") {
                main->list_select_row(list, row);
                return;
            }
        }
        FAIL() << "no A1 in " << list;
    }

    // ChannelConfigWindow opened from the configuration page to edit A1's row.
    void edit_channel_config_of_a1() {
        main->press(form::MainWindow::超级按钮8);
        select_a1(form::ChannelConfigPage::商户列表, 5);
        open_channel_config_for_edit(*main);
        window = shown_window(form::ChannelConfigWindow::ChannelConfigWindow);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->text(form::ChannelConfigWindow::沁付通商户ID), "A1");
        window->set_text(form::ChannelConfigWindow::外部门店, "s");
        window->set_text(form::ChannelConfigWindow::口碑门店, "k");
        window->set_text(form::ChannelConfigWindow::支付宝授权码, "a");
        window->set_text(form::ChannelConfigWindow::微信商户号, "7");
    }

    // OpenIdWindow opened from the QR page for A1, an OPENID typed.
    void bind_openid_of_a1() {
        main->press(form::MainWindow::超级按钮5);
        select_a1(form::QrCodePage::超级列表框5, 0);
        open_openid_binding(*main);
        window = openid_window();
        ASSERT_NE(window, nullptr);
        window->set_text(form::OpenIdWindow::编辑框1, "o1");
    }

    // The login u logged in with `password`: its row holds the password's digest, and the login's mark.
    void log_in_with_password(const std::string& password) {
        ASSERT_TRUE(db_execute(conn, "UPDATE zqv_admin_member SET passwd = '" + md5_hex(password) +
                                         "' WHERE user = 'u' AND name = 'p'"));
        login_state().row_mark = account_row_mark(md5_hex(password));
    }

    // ProfileWindow open with the own password change typed: `old_password` to "new".
    void type_own_password_change(const std::string& old_password) {
        window = create_profile_window();
        ASSERT_NE(window, nullptr);
        window->show();
        window->set_text(form::ProfileWindow::原密码, old_password);
        window->set_text(form::ProfileWindow::新密码, "new");
        window->set_text(form::ProfileWindow::确认密码, "new");
    }

    // SubAccountWindow open to add `sub_user` for provider p.
    void type_sub_account_to_add(const std::string& sub_user) {
        window = create_sub_account_window(*main);
        ASSERT_NE(window, nullptr);
        window->show();
        window->set_text(form::SubAccountWindow::user, sub_user);
        window->set_text(form::SubAccountWindow::passwd, "mine");
        window->set_text(form::SubAccountWindow::user1, "me");
    }

    int program_end_count() const { return program_ends; }
};

// A flow run of the day after A1 was left out: B2 alone, its stored fee recomputed at 0.38 %.
void flow_run_counts_b2_alone(SecondConsoleTest& t) {
    t.run_flow_statistics();
    EXPECT_EQ(t.rows_shown(form::FlowStatsPage::超级列表框2, {0, 2, 7}),
              std::vector<std::string>{"B2 100 0.38"});
    EXPECT_EQ(t.texts({form::FlowStatsPage::支付宝总和标签, form::FlowStatsPage::标签_支付宝手续费}),
              (std::vector<std::string>{"100", "0.38"}));
}

// Every stored order with its fee.
constexpr const char* stored_fees =
    "SELECT GROUP_CONCAT(CONCAT(Shoppayid, '=', sxf) ORDER BY Shoppayid) FROM zqv_shop_paylog";

// Sub-account s (password, time, five rights) and A1's merchant password, "reset" once it holds the
// default password's digest.
constexpr const char* edited_sub_account_and_a1 =
    "SELECT CONCAT_WS('|', s.passwd, s.time, CONCAT(s.is_zhangdan, s.is_shanghu, s.is_liushui, s.is_peizhi, "
    "s.is_quanma), IF(m.passwd = MD5('790862'), 'reset', m.passwd)) FROM zqv_shop_sub_admin s, "
    "zqv_shop_member m WHERE s.sub_user = 's' AND m.shopid = 'A1'";

std::string a1_left_out() {
    return merchants_left_out_text({"A1 " + gbk("一号店")});
}

// Merchant B2 handed to `twin`, a provider the server's comparison cannot tell from p, which then files
// an order of its own on it when `files_an_order`.
void move_b2_to(SecondConsole& other, const char* twin, bool files_an_order) {
    ASSERT_TRUE(db_execute(other.connection(), "UPDATE zqv_shop_member SET cj_name = '" + std::string(twin) +
                                                   "' WHERE shopid = 'B2'"));
    if (files_an_order) {
        ASSERT_TRUE(insert_payment(other.connection(), {.Shopid = "B2",
                                                        .Shoppayid = "t1",
                                                        .Payclass = gbk("支付宝"),
                                                        .Money = "50",
                                                        .Time = 1533052800,
                                                        .Shopname = "two",
                                                        .status = gbk("已支付"),
                                                        .sxf = "5"}));
    }
}

// A flow run of the day with B2 gone: A1 alone, its stored fee recomputed at 0.38 %.
void flow_run_counts_a1_alone(SecondConsoleTest& t) {
    t.run_flow_statistics();
    EXPECT_EQ(t.rows_shown(form::FlowStatsPage::超级列表框2, {0, 2, 7}),
              std::vector<std::string>{"A1 100 0.38"});
    EXPECT_EQ(t.texts({form::FlowStatsPage::支付宝总和标签, form::FlowStatsPage::标签_支付宝手续费}),
              (std::vector<std::string>{"100", "0.38"}));
}

const Case cases[] = {
    // Bills: the chosen entry's merchant is asked for again in the run.
    {"BillsOfAMerchantReleasedFromTheSubAccount",
     Account::sub_account,
     {},
     [](SecondConsole& other) { other.release("A1"); },
     [](SecondConsoleTest& t) { t.query_bills(); },
     "SELECT CONCAT('[', sub_admin, ']') FROM zqv_shop_member WHERE shopid = 'A1'",
     "[]",
     merchant_not_own_text,
     form::BillsPage::超级列表框1},
    {"BillsOfAMerchantDeletedAndRecreatedByAnotherProvider",
     Account::main_account,
     {},
     [](SecondConsole& other) { other.recreate_under_another_provider("A1"); },
     [](SecondConsoleTest& t) { t.query_bills(); },
     "SELECT GROUP_CONCAT(Shoppayid) FROM zqv_shop_paylog WHERE Shopid = 'A1'",
     "q1",
     merchant_not_own_text,
     form::BillsPage::超级列表框1},
    {"BillsAfterTheBillsRightClosed",
     Account::sub_account,
     {},
     [](SecondConsole& other) { other.close_right(0); },
     [](SecondConsoleTest& t) { t.query_bills(); },
     "SELECT COUNT(*) FROM zqv_shop_paylog",
     "1",
     rights_changed_text,
     form::BillsPage::超级列表框1},
    // Merchants.
    {"PasswordResetAfterTheMerchantsRightClosed", Account::sub_account,
     [](SecondConsoleTest& t) { t.choose_merchant_a1(); }, [](SecondConsole& other) { other.close_right(1); },
     [](SecondConsoleTest& t) { t.console().press(form::MerchantsPage::按钮5); },
     "SELECT passwd FROM zqv_shop_member WHERE shopid = 'A1'", "old", rights_changed_text, nullptr},
    {"MerchantAddedByADeletedSubAccount", Account::sub_account,
     [](SecondConsoleTest& t) {
         t.window = create_merchant_window(t.console());
         ASSERT_NE(t.window, nullptr);
         t.window->show();
         t.window->set_text(form::MerchantWindow::shopname_编辑框, "new");
         t.window->set_text(form::MerchantWindow::shopid_编辑框, "N1");
         t.window->set_text(form::MerchantWindow::user, "n1");
         t.window->set_text(form::MerchantWindow::passwd, "pw");
     },
     [](SecondConsole& other) { other.delete_sub_account(); },
     [](SecondConsoleTest& t) { t.window->press(form::MerchantWindow::按钮1); },
     "SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = 'N1'", "0", rights_changed_text, nullptr},
    // Assignment: the tick writes nothing for a deleted sub-account and the box goes back.
    {"TickForASubAccountDeletedMeanwhile", Account::main_account,
     [](SecondConsoleTest& t) {
         assign_sub_user() = "s";
         t.window = create_merchant_assign_window();
         ASSERT_NE(t.window, nullptr);
         t.window->show();
         t.window->press(form::MerchantAssignWindow::按钮2);
         ASSERT_EQ(t.window->list_view_item_text(form::MerchantAssignWindow::超级列表框1, 1, 1), "B2");
     },
     [](SecondConsole& other) { other.delete_sub_account(); },
     [](SecondConsoleTest& t) {
         ui::list_view_toggle_check(*t.window, form::MerchantAssignWindow::超级列表框1, 1);
         EXPECT_FALSE(ui::list_view_is_checked(*t.window, form::MerchantAssignWindow::超级列表框1, 1));
     },
     "SELECT CONCAT('[', GROUP_CONCAT(sub_admin SEPARATOR ''), ']') FROM zqv_shop_member", "[]",
     [] { return assignment_refusal_text(AssignmentWrite::sub_account_gone, true); }, nullptr},
    // Reports and configuration pages whose right was closed, and a main account whose login is gone.
    {"FlowStatisticsAfterTheirRightClosed",
     Account::sub_account,
     {},
     [](SecondConsole& other) { other.close_right(2); },
     [](SecondConsoleTest& t) {
         t.console().press(form::FlowStatsPage::按钮2);
         EXPECT_FALSE(flow_statistics_running());
     },
     "SELECT COUNT(*) FROM zqv_shop_paylog",
     "1",
     rights_changed_text,
     form::FlowStatsPage::超级列表框2},
    {"ChannelListAfterItsRightClosed",
     Account::sub_account,
     {},
     [](SecondConsole& other) { other.close_right(3); },
     [](SecondConsoleTest& t) { t.console().press(form::MainWindow::超级按钮8); },
     "SELECT COUNT(*) FROM zqv_shop_tools",
     "1",
     rights_changed_text,
     form::ChannelConfigPage::商户列表},
    {"CouponStatisticsAfterTheirRightClosed",
     Account::sub_account,
     {},
     [](SecondConsole& other) { other.close_right(4); },
     [](SecondConsoleTest& t) {
         t.console().press(form::CouponStatsPage::券码查询);
         EXPECT_FALSE(coupon_statistics_running());
     },
     "SELECT COUNT(*) FROM zqv_shop_code",
     "0",
     rights_changed_text,
     form::CouponStatsPage::超级列表框3},
    // The account is its own row: its password changed at another desk, the sub-account deleted and
    // created again under its name (another password, another time, the same rights and merchant), or
    // edited with another password, and a provider twin created after the login.
    {"PasswordResetAfterTheMainPasswordChangedElsewhere", Account::main_account,
     [](SecondConsoleTest& t) { t.choose_merchant_a1(); },
     [](SecondConsole& other) { other.change_main_password(); },
     [](SecondConsoleTest& t) { t.console().press(form::MerchantsPage::按钮5); },
     "SELECT passwd FROM zqv_shop_member WHERE shopid = 'A1'", "old", account_replaced_text, nullptr},
    {"BillsAfterTheSubAccountPasswordChangedElsewhere",
     Account::sub_account,
     {},
     [](SecondConsole& other) { other.edit_sub_account("changed"); },
     [](SecondConsoleTest& t) { t.query_bills(); },
     "SELECT COUNT(*) FROM zqv_shop_paylog",
     "1",
     account_replaced_text,
     form::BillsPage::超级列表框1},
    {"PasswordResetByARecreatedSubAccount", Account::sub_account,
     [](SecondConsoleTest& t) { t.choose_merchant_a1(); },
     [](SecondConsole& other) { other.recreate_sub_account(); },
     [](SecondConsoleTest& t) { t.console().press(form::MerchantsPage::按钮5); },
     "SELECT CONCAT(passwd, '|', sub_admin) FROM zqv_shop_member WHERE shopid = 'A1'", "old|s",
     account_replaced_text, nullptr},
    {"PasswordResetAfterAProviderTwinAppeared", Account::main_account,
     [](SecondConsoleTest& t) { t.choose_merchant_a1(); },
     [](SecondConsole& other) { other.create_provider_twin(); },
     [](SecondConsoleTest& t) { t.console().press(form::MerchantsPage::按钮5); },
     "SELECT GROUP_CONCAT(passwd ORDER BY shopid) FROM zqv_shop_member WHERE shopid IN ('A1', 'T1')",
     "old,old", provider_name_shared_now_text, nullptr},
    {"SubAccountBillsAfterAProviderTwinAppeared",
     Account::sub_account,
     {},
     [](SecondConsole& other) { other.create_provider_twin(); },
     [](SecondConsoleTest& t) { t.query_bills(); },
     "SELECT COUNT(*) FROM zqv_shop_member WHERE cj_name = 'p'",
     "3",
     provider_name_shared_now_text,
     form::BillsPage::超级列表框1},
    // Unticking takes the merchant only from the sub-account the window shows.
    {"UntickAfterTheMerchantWasGivenToAnotherSubAccount", Account::main_account,
     [](SecondConsoleTest& t) {
         assign_sub_user() = "s";
         t.window = create_merchant_assign_window();
         ASSERT_NE(t.window, nullptr);
         t.window->show();
         t.window->press(form::MerchantAssignWindow::按钮2);
         ASSERT_EQ(t.window->list_view_item_text(form::MerchantAssignWindow::超级列表框1, 0, 1), "A1");
         ASSERT_TRUE(ui::list_view_is_checked(*t.window, form::MerchantAssignWindow::超级列表框1, 0));
     },
     [](SecondConsole& other) { other.give_to_another_sub_account("A1"); },
     [](SecondConsoleTest& t) {
         ui::list_view_toggle_check(*t.window, form::MerchantAssignWindow::超级列表框1, 0);
         EXPECT_TRUE(ui::list_view_is_checked(*t.window, form::MerchantAssignWindow::超级列表框1, 0));
     },
     "SELECT sub_admin FROM zqv_shop_member WHERE shopid = 'A1'", "t",
     [] { return assignment_refusal_text(AssignmentWrite::held_elsewhere, false); }, nullptr},
    // A chosen merchant that is no longer the account's: one message, whatever the action.
    {"ChannelConfigEditOfAMerchantRecreatedByAnotherProvider", Account::main_account,
     [](SecondConsoleTest& t) { t.edit_channel_config_of_a1(); },
     [](SecondConsole& other) { other.recreate_under_another_provider("A1"); },
     [](SecondConsoleTest& t) { t.window->press(form::ChannelConfigWindow::按钮EX1); },
     "SELECT COUNT(*) FROM zqv_shop_tools", "0", merchant_not_own_text, nullptr},
    {"OpenIdOfAMerchantRecreatedByAnotherProvider", Account::main_account,
     [](SecondConsoleTest& t) { t.bind_openid_of_a1(); },
     [](SecondConsole& other) {
         other.recreate_under_another_provider("A1");
         insert_channel_config(other.connection(),
                               {.shopid = "A1", .shopname = gbk("一号店"), .cj_name = "q"});
     },
     [](SecondConsoleTest& t) { t.window->press(form::OpenIdWindow::按钮1); },
     "SELECT CONCAT('[', openid, ']') FROM zqv_shop_tools", "[]", merchant_not_own_text, nullptr},
    {"QrListOfAMainAccountWhoseLoginIsGone",
     Account::main_account,
     {},
     [](SecondConsole& other) { other.delete_main_login(); },
     [](SecondConsoleTest& t) { t.console().press(form::MainWindow::超级按钮5); },
     "SELECT COUNT(*) FROM zqv_admin_member",
     "0",
     rights_changed_text,
     form::QrCodePage::超级列表框5},
    // Runs: a merchant counted and then deleted and filed again by another provider under the same shop
    // id (or handed to a sub-account twin) is left out when the run ends, named, and its rows written
    // by no fee recomputation.
    {"FlowRunWhileAMerchantIsRecreatedByAnotherProvider", Account::main_account,
     [](SecondConsoleTest& t) { t.add_orders_and_coupons(); },
     [](SecondConsole& other) { other.recreate_under_another_provider("A1"); }, flow_run_counts_b2_alone,
     stored_fees, "b1=0.38,q1=0.00", a1_left_out, nullptr, "A1"},
    {"FlowRunWhileAMerchantIsRecreatedByAProviderTwin", Account::main_account,
     [](SecondConsoleTest& t) { t.add_orders_and_coupons(); },
     [](SecondConsole& other) { other.recreate_under_another_provider("A1", provider_twin); },
     flow_run_counts_b2_alone, stored_fees, "b1=0.38,q1=0.00", a1_left_out, nullptr, "A1"},
    {"FlowRunOfASubAccountReplacedByItsTwin", Account::sub_account,
     [](SecondConsoleTest& t) {
         t.add_orders_and_coupons();
         t.assign_b2();
     },
     [](SecondConsole& other) { other.replace_sub_account_by_its_twin(); },
     [](SecondConsoleTest& t) {
         t.run_flow_statistics();
         EXPECT_EQ(t.rows_shown(form::FlowStatsPage::超级列表框2, {0}), std::vector<std::string>{});
         EXPECT_EQ(t.texts({form::FlowStatsPage::支付宝总和标签, form::FlowStatsPage::标签_支付宝手续费}),
                   (std::vector<std::string>{"", ""}));
     },
     "SELECT GROUP_CONCAT(CONCAT(shopid, '=', sub_admin) ORDER BY shopid) FROM zqv_shop_member", "A1=S,B2=S",
     // B2, assigned after the console was set up, is not in its merchant list: neither counted nor named.
     [] { return merchants_left_out_text({"A1 " + gbk("一号店")}); }, nullptr, "A1"},
    {"CouponRunWhileAMerchantIsRecreatedByAProviderTwin", Account::main_account,
     [](SecondConsoleTest& t) { t.add_orders_and_coupons(); },
     [](SecondConsole& other) { other.recreate_under_another_provider("A1", provider_twin); },
     [](SecondConsoleTest& t) {
         t.run_coupon_statistics();
         EXPECT_EQ(t.rows_shown(form::CouponStatsPage::超级列表框3, {0, 2, 3}),
                   std::vector<std::string>{"B2 2 1"});
         EXPECT_EQ(t.texts({form::CouponStatsPage::微信商城标签1, form::CouponStatsPage::微信商城标签}),
                   (std::vector<std::string>{"2", "1"}));
     },
     "SELECT GROUP_CONCAT(CONCAT(Shopid, '=', money) ORDER BY Shopid, money) FROM zqv_shop_code",
     "A1=5.00,A1=7.00,B2=2.00", a1_left_out, nullptr, "A1"},
    // The rightful account is never refused, and no action reaches a row beside its own: the account
    // is told apart by its password alone, so an edit in the sub-account window (which writes the time
    // of the edit) that keeps the password leaves the sub-account working with its rights read again,
    // and one that changes it stops it; the own password change beside a case variant of the login
    // changes the login's row alone; an add meeting another provider's sub-account of the name,
    // written after the add's lookup, tells the name taken and leaves that row as it is.
    {"MerchantPasswordResetAfterAnEditKeepingThePassword", Account::sub_account,
     [](SecondConsoleTest& t) { t.choose_merchant_a1(); },
     [](SecondConsole& other) {
         other.edit_in_window("pw", {0, 1, 1, 1, 1});
     },
     [](SecondConsoleTest& t) { t.console().press(form::MerchantsPage::按钮5); }, edited_sub_account_and_a1,
     "pw|2018-8-2 09:30:00|01111|old", [] { return password_reset_message("790862"); }, nullptr, nullptr,
     "pw|2018-8-2 09:30:00|01111|reset"},
    {"MerchantPasswordResetAfterAnEditChangingThePassword", Account::sub_account,
     [](SecondConsoleTest& t) { t.choose_merchant_a1(); },
     [](SecondConsole& other) {
         other.edit_in_window("pw2", {1, 1, 1, 1, 1});
     },
     [](SecondConsoleTest& t) { t.console().press(form::MerchantsPage::按钮5); }, edited_sub_account_and_a1,
     "pw2|2018-8-2 09:30:00|11111|old", account_replaced_text, nullptr},
    {"OwnPasswordChangeBesideACaseVariantOfTheLogin", Account::main_account,
     [](SecondConsoleTest& t) {
         t.log_in_with_password("secret");
         t.type_own_password_change("secret");
     },
     [](SecondConsole& other) { other.add_case_variant_of_the_login("secret"); },
     [](SecondConsoleTest& t) {
         t.window->press(form::ProfileWindow::按钮1);
         EXPECT_EQ(t.program_end_count(), 1);
     },
     "SELECT GROUP_CONCAT(CONCAT(user, '|', name, '|', CASE passwd WHEN MD5('secret') THEN 'secret' WHEN "
     "MD5('new') THEN 'new' ELSE passwd END) ORDER BY HEX(user)) FROM zqv_admin_member",
     "U|p|secret,u|p|secret", [] { return gbk("密码修改成功！！需要重新登录，请使用新密码！！"); }, nullptr,
     nullptr, "U|p|secret,u|p|new"},
    {"SubAccountAddMeetingANameWrittenAfterItsLookup", Account::main_account,
     [](SecondConsoleTest& t) { t.type_sub_account_to_add("n1"); },
     [](SecondConsole& other) { other.add_sub_account_of_q_committed_while_the_add_waits("n1"); },
     [](SecondConsoleTest& t) {
         t.window->press(form::SubAccountWindow::按钮1);
         EXPECT_TRUE(t.window->widget()->isVisible());
     },
     "SELECT GROUP_CONCAT(CONCAT_WS('|', sub_user, passwd, time, cj_name, nickname) ORDER BY sub_user) FROM "
     "zqv_shop_sub_admin",
     "n1|theirs|t|q|,s|pw|t|p|", sub_account_name_taken_text, nullptr},
    // Fees recomputed while, between A1's updates and B2's, B2 goes to a provider twin (which may file
    // an order of its own on it): the fee update compares the account's names byte for byte, so neither
    // B2's order nor the twin's has its fee written; A1's is, and B2 is left out when the run ends.
    {"FlowFeesWhileAMerchantMovesToAProviderTwin", Account::main_account,
     [](SecondConsoleTest& t) { t.add_orders_and_coupons(); },
     [](SecondConsole& other) { move_b2_to(other, provider_twin, false); }, flow_run_counts_a1_alone,
     stored_fees, "b1=9.00,p1=0.38", [] { return merchants_left_out_text({"B2 two"}); }, nullptr, "A1",
     nullptr, true},
    {"SubAccountFlowFeesWhileAMerchantMovesToAProviderTwinThatFilesAnOrder", Account::sub_account,
     [](SecondConsoleTest& t) {
         t.add_orders_and_coupons();
         t.assign_b2_before_set_up();
     },
     [](SecondConsole& other) { move_b2_to(other, "p ", true); }, flow_run_counts_a1_alone, stored_fees,
     "b1=9.00,p1=0.38,t1=5.00", [] { return merchants_left_out_text({"B2 two"}); }, nullptr, "A1", nullptr,
     true},
};

// Clears the seam between a run's merchants once no run can call it any more.
struct MerchantCountedHookReset {
    ~MerchantCountedHookReset() {
        SecondConsoleTest::runs_ended();
        set_merchant_counted_hook({});
        set_merchant_fees_recomputed_hook({});
    }
};

TEST_P(SecondConsoleTest, ActionAfterAChangeElsewhere) {
    const Case& c = GetParam();
    if (c.prepare) {
        c.prepare(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    SecondConsole other(conn);
    std::string before;
    MerchantCountedHookReset reset;
    if (c.during == nullptr) {
        c.change(other);
        ASSERT_FALSE(HasFatalFailure());
        before = scalar(c.rows);
    } else {
        // The other desk acts on this thread while the run's worker waits between two merchants.
        MerchantCountedHook change_after = [&](const std::string& shopid) {
            if (shopid == c.during) {
                ui::run_on_ui_thread([&] {
                    c.change(other);
                    before = scalar(c.rows);
                });
            }
        };
        if (c.during_fees) {
            set_merchant_fees_recomputed_hook(std::move(change_after));
        } else {
            set_merchant_counted_hook(std::move(change_after));
        }
    }
    messages.clear();
    c.act(*this);
    other.finish();
    EXPECT_EQ(before, c.rows_expected) << "before";
    EXPECT_EQ(scalar(c.rows), c.rows_after != nullptr ? c.rows_after : c.rows_expected) << "after";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.message());
    if (c.list != nullptr) {
        EXPECT_EQ(main->list_view_count(c.list), 0) << c.list;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SecondConsoleTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace pc::test
