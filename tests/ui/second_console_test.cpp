// An open console while another console (the provider's main account at another desk) changes the
// rows under it: every action reads the account's own row, and the merchant it addresses, as they
// are when it runs, not as the login left them. The account is its own row, not any row of its names:
// a password changed elsewhere, a sub-account deleted and created again, or a provider whose name the
// server takes for the account's all stop the open console.
#include "../unit/temp_folder.h"
#include "admin/channel_config_page.h"
#include "admin/channel_config_window.h"
#include "admin/merchant_assign.h"
#include "admin/merchant_assign_window.h"
#include "admin/merchant_window.h"
#include "admin/merchants.h"
#include "admin/openid_window.h"
#include "admin/sub_accounts.h"
#include "core/account_rights.h"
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
#include "form/QrCodePage.h"
#include "reporting/bills.h"
#include "reporting/bills_page.h"
#include "reporting/coupon_stats_page.h"
#include "reporting/fee_rates.h"
#include "reporting/flow_stats_page.h"
#include "reporting/merchant_counted.h"
#include "runtime/event_wait.h"
#include "runtime/list_checks.h"
#include "runtime/printer.h"
#include "runtime/ui_thread.h"
#include "ui_fixture.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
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

// The provider's main account at another desk: its own statements, run on a connection of its own.
class SecondConsole {
  public:
    explicit SecondConsole(const DbConnection& conn) : conn_(conn) {}

    // 商户划分 unticked for the merchant.
    void release(const std::string& shopid) {
        ASSERT_EQ(set_merchant_assignment(conn_, provider, shopid, false, "s"), AssignmentWrite::written);
    }

    // Sub-account s saved with one of its five rights closed (0 is_zhangdan ... 4 is_quanma), in the
    // second it was created in: the row keeps its password and time.
    void close_right(int flag) {
        SubAccountRow row{"s", "pw", "t", provider, {1, 1, 1, 1, 1}, "n"};
        row.flags[static_cast<std::size_t>(flag)] = 0;
        ASSERT_EQ(save_sub_account(conn_, SubAccountWindowMode::edit, row), SubAccountSave::saved);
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

    // 点击打印 on A1's paid order, as the bills query listed it; the receipt would go to `pdf`.
    void print_receipt_of_a1(const std::string& pdf) {
        ui::set_print_to_pdf(pdf);
        main->list_select_row(form::BillsPage::超级列表框1, 0);
        menu_choice = 0;
        main->right_click(form::BillsPage::超级列表框1);
        menu_choice = -1;
        ui::set_print_to_pdf("");
    }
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
    // edited (an edit writes the row again), and a provider twin created after the login.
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
    {"ReceiptOfAMerchantRecreatedByAnotherProvider", Account::main_account,
     [](SecondConsoleTest& t) {
         t.query_bills();
         ASSERT_EQ(t.console().list_view_count(form::BillsPage::超级列表框1), 1);
     },
     [](SecondConsole& other) { other.recreate_under_another_provider("A1"); },
     [](SecondConsoleTest& t) {
         pc::testing::TempFolder folder;
         t.print_receipt_of_a1(folder.file("receipt.pdf"));
         EXPECT_FALSE(std::filesystem::exists(folder.file("receipt.pdf")));
     },
     "SELECT COUNT(*) FROM zqv_shop_paylog", "1", merchant_not_own_text, nullptr},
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
     [] {
         return merchants_left_out_text({"A1 " + gbk("一号店"), "B2 two"});
     },
     nullptr, "A1"},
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
    // Fees recomputed while, between A1's updates and B2's, B2 goes to a provider twin (which may file
    // an order of its own on it): the fee update compares the account's names byte for byte, so neither
    // B2's order nor the twin's has its fee written; A1's is, and B2 is left out when the run ends.
    {"FlowFeesWhileAMerchantMovesToAProviderTwin", Account::main_account,
     [](SecondConsoleTest& t) { t.add_orders_and_coupons(); },
     [](SecondConsole& other) { move_b2_to(other, provider_twin, false); }, flow_run_counts_a1_alone,
     stored_fees, "b1=9.00,p1=0.38", [] { return merchants_left_out_text({"B2 two"}); }, nullptr, "A1", true},
    {"SubAccountFlowFeesWhileAMerchantMovesToAProviderTwinThatFilesAnOrder", Account::sub_account,
     [](SecondConsoleTest& t) {
         t.add_orders_and_coupons();
         t.assign_b2();
     },
     [](SecondConsole& other) { move_b2_to(other, "p ", true); }, flow_run_counts_a1_alone, stored_fees,
     "b1=9.00,p1=0.38,t1=5.00", [] { return merchants_left_out_text({"B2 two"}); }, nullptr, "A1", true},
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
    EXPECT_EQ(before, c.rows_expected) << "before";
    EXPECT_EQ(scalar(c.rows), c.rows_expected) << "after";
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
