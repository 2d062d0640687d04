// Every action on a chosen merchant reaches exactly that merchant's rows, through the real windows:
// twin names (equal, equal but for letter case, equal but for trailing blanks), a name holding a GBK
// code Qt cannot show, a second provider with a merchant of the same name, and a shop id whose
// merchant is gone while its refunds, payments and coupons remain.
#include "admin/channel_config_page.h"
#include "admin/channel_config_window.h"
#include "admin/merchant_window.h"
#include "admin/merchants_page.h"
#include "admin/openid_window.h"
#include "admin/qr_code_page.h"
#include "admin/selected_merchant.h"
#include "core/gbk_text.h"
#include "form/BillsPage.h"
#include "form/ChannelConfigPage.h"
#include "form/ChannelConfigWindow.h"
#include "form/MerchantWindow.h"
#include "form/MerchantsPage.h"
#include "form/OpenIdWindow.h"
#include "form/QrCodePage.h"
#include "reporting/bills_page.h"
#include "reporting/fee_rates.h"
#include "runtime/event_wait.h"
#include "ui_fixture.h"

#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

using namespace pc;
using pc::test::query_scalar;

namespace {

// 0xFE50 lies in a GBK area the converter has no character for: Qt shows it as "?".
const std::string rare_name = std::string("\xC6\xA7") + "\xFE\x50"; // "僻" and the rare code

// Its members are public: the actions below take it as they run.
class MerchantIdentityTest : public pc::test::MainWindowFixture {
  public:
    using MainWindowFixture::conn;
    using MainWindowFixture::main;
    using WindowTest::answers;

    // selected_merchant() is shared state. It is reset here and again in TearDown, so no test
    // starts with the previous test's choice.
    void SetUp() override {
        WindowTest::SetUp();
        selected_merchant() = SelectedMerchant{};
        open_main_window();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        app_settings().default_wx_appid = "wxapp";
        app_settings().default_wx_mch_id = "1900";
        app_settings().default_wx_key = "k0";
        load_fixture();
    }

    void TearDown() override {
        selected_merchant() = SelectedMerchant{};
        WindowTest::TearDown();
    }

    // This name is shared by T1 and T2 (provider p), by Q1 (provider q), and by the payment and
    // refund of R9, which has no merchant row.
    const std::string twin = gbk("双子店");

    // An ASSERT inside a void helper ends only this helper, not the test, so callers go on after a
    // failed statement.
    void run(const std::string& statement) { ASSERT_TRUE(db_execute(conn, statement)) << statement; }

    // Empties every table an action may touch and reloads the fixture rows. Messages are cleared
    // last, so the actions start with nothing told.
    void load_fixture() {
        for (const char* table : {"zqv_shop_member", "zqv_shop_tools", "zqv_shop_sub_member",
                                  "zqv_shop_paylog", "lanxiu_refund_log", "zqv_shop_code"}) {
            run(std::string("DELETE FROM ") + table);
        }
        const std::string paid = gbk("已支付");
        const std::string alipay = gbk("支付宝");
        using namespace pc::test;
        // Each entry is user, shop id and name. T1 and T2 have equal names, c1 and c2 differ only
        // in letter case, x1 and x2 only in the trailing blank of "xyz ", and G1 holds rare_name.
        // All seven belong to provider p.
        const std::tuple<const char*, const char*, std::string> merchants[] = {
            {"t1", "T1", twin},  {"t2", "T2", twin},   {"c1", "C1", "abc"},     {"c2", "C2", "ABC"},
            {"x1", "X1", "xyz"}, {"x2", "X2", "xyz "}, {"g1", "G1", rare_name},
        };
        for (const auto& [user, shopid, name] : merchants) {
            insert_merchant(
                conn, {.user = user, .passwd = "x", .shopid = shopid, .shopname = name, .cj_name = "p"});
        }
        // Q1 belongs to provider q but has the twins' name, so a lookup by name alone would reach
        // it too.
        insert_merchant(conn,
                        {.user = "q1", .passwd = "x", .shopid = "Q1", .shopname = twin, .cj_name = "q"});
        // Channel rows exist only for T1, T2 and Q1. G1 has none, which the Huabei action without
        // a configuration row relies on.
        insert_channel_config(conn, {.shopid = "T1", .shopname = twin, .cj_name = "p", .huabei_mini = "1"});
        insert_channel_config(conn, {.shopid = "T2", .shopname = twin, .cj_name = "p", .huabei_mini = "1"});
        insert_channel_config(conn, {.shopid = "Q1", .shopname = twin, .cj_name = "q", .huabei_mini = "1"});
        pc::test::insert_staff(conn, {.shopid = "T1", .workid = "1"});
        pc::test::insert_staff(conn, {.shopid = "T2", .workid = "1"});
        // Every payment is a paid Alipay order of 10 with the same time stamp, so only the shop id
        // and order number tell them apart.
        auto pay = [&](const char* id, const char* order, const std::string& name) {
            insert_payment(conn, {.Shopid = id,
                                  .Shoppayid = order,
                                  .Payclass = alipay,
                                  .Money = "10",
                                  .Time = 1533052800,
                                  .Shopname = name,
                                  .status = paid});
        };
        pay("T1", "pt1", twin);
        pay("T2", "pt2", twin);
        pay("Q1", "pq1", twin);
        pay("G1", "pg1", rare_name);
        // R9 has a payment and a refund but no member row, so its shop id still counts as in use.
        pay("R9", "pr9", twin);
        for (const auto& [shopid, trade] :
             {std::pair{"T1", "rt1"}, std::pair{"T2", "rt2"}, std::pair{"R9", "rr9"}}) {
            insert_refund(conn, {.shopid = shopid,
                                 .out_trade_no = trade,
                                 .pay_class = "w",
                                 .pay_money = "1",
                                 .refund_time = "2018-08-01 10:00:00"});
        }
        // K9 appears only in the coupon table.
        insert_coupon(conn, {.Shopid = "K9"});
        // The combo was filled when the window opened, before these rows replaced the merchants,
        // so it is reloaded to list them.
        reload_merchant_combo(*main);
        messages.clear();
    }

    // Every row of the tables an action may touch, as "table:shopid|columns".
    std::multiset<std::string> dump() {
        // Names and OpenIDs are read through HEX, so GBK bytes, including rare_name's code,
        // compare byte for byte and not after a conversion.
        const std::pair<const char*, const char*> tables[] = {
            {"member",
             "SELECT CONCAT_WS('|', shopid, user, passwd, HEX(shopname), huabei, shouxufei, cj_name) "
             "FROM zqv_shop_member"},
            {"tools",
             "SELECT CONCAT_WS('|', shopid, HEX(shopname), store_id, huabei_mini, huabei_max, huabei6, "
             "huabei12, cj_name, HEX(openid), HEX(push_openid)) FROM zqv_shop_tools"},
            {"staff", "SELECT CONCAT_WS('|', shopid, workid) FROM zqv_shop_sub_member"},
            {"paylog", "SELECT CONCAT_WS('|', Shopid, Shoppayid) FROM zqv_shop_paylog"},
            {"refund", "SELECT CONCAT_WS('|', shopid, out_trade_no) FROM lanxiu_refund_log"},
        };
        // A multiset keeps duplicate rows, so a copy of an existing row still counts as a change.
        std::multiset<std::string> rows;
        for (const auto& [table, statement] : tables) {
            RecordSet rs = db_query(conn, statement);
            // Rows are read by count, advancing with db_next_row after each. Only field 0 is read,
            // because the statement returns one concatenated column.
            for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
                std::string row;
                db_read_field(rs, 0, row);
                rows.insert(std::string(table) + ":" + row);
                db_next_row(rs);
            }
            db_free_result(rs);
        }
        return rows;
    }

    // "table:shopid" of every row added, removed or changed between the two dumps.
    static std::set<std::string> changed(const std::multiset<std::string>& before,
                                         const std::multiset<std::string>& after) {
        // Counts each row in both dumps in both directions. A row present in only one dump, or a
        // different number of times, adds the text before its first '|', which is "table:shopid"
        // because shopid is the first column of each query. For example, if T2's password changes,
        // its old row is in before only and its new row in after only, and both give "member:T2".
        std::set<std::string> ids;
        auto note = [&ids](const std::multiset<std::string>& from, const std::multiset<std::string>& in) {
            for (const std::string& row : from) {
                if (in.count(row) != from.count(row)) {
                    ids.insert(row.substr(0, row.find('|')));
                }
            }
        };
        note(before, after);
        note(after, before);
        return ids;
    }

    // Chooses the `nth` entry (from 0) of 组合框2 whose text is `name`, as the user would.
    void choose(const std::string& name, int nth = 0) {
        for (int i = 0; i < main->combo_count(form::MerchantsPage::组合框2); ++i) {
            if (main->combo_item(form::MerchantsPage::组合框2, i) == name && nth-- == 0) {
                pc::test::choose_item(*main, form::MerchantsPage::组合框2, i);
                return;
            }
        }
        ADD_FAILURE() << "no such entry";
    }

    // Matches the same way as choose, on the bills page's 组合框1, but only returns the index, or -1
    // when there is none, and leaves the selection to the caller.
    int bills_entry(const std::string& name, int nth = 0) {
        for (int i = 0; i < main->combo_count(form::BillsPage::组合框1); ++i) {
            if (main->combo_item(form::BillsPage::组合框1, i) == name && nth-- == 0) {
                return i;
            }
        }
        return -1;
    }

    std::vector<std::string> list_column(const char* list, int column) {
        std::vector<std::string> cells;
        for (int r = 0; r < main->list_view_count(list); ++r) {
            cells.push_back(main->list_view_item_text(list, r, column));
        }
        return cells;
    }

    // Types what the user types (UTF-8 text, which may hold characters GBK has no code for).
    static void type_utf8(ui::Window& window, const char* box, const char* utf8) {
        // Sets the QLineEdit directly from a UTF-8 QString, so characters with no GBK code reach
        // the box as typed. qobject_cast gives null if the control is not a QLineEdit.
        qobject_cast<QLineEdit*>(window.control(box))->setText(QString::fromUtf8(utf8));
    }

    // Each call opens a new add window filled with the password "pw". The caller presses 按钮1 and
    // reads the message.
    ui::Window* add_window(const std::string& name, const std::string& shopid, const std::string& login) {
        ui::Window* window = create_merchant_window(*main);
        window->show();
        window->set_text(form::MerchantWindow::shopname_编辑框, name);
        window->set_text(form::MerchantWindow::shopid_编辑框, shopid);
        window->set_text(form::MerchantWindow::user, login);
        window->set_text(form::MerchantWindow::passwd, "pw");
        return window;
    }

    // Returns empty when nothing was told, so a check for an expected message fails instead of
    // reading past the end.
    std::string last_message() { return messages.empty() ? std::string() : messages.back().text; }
};

// One row of the parameterized test. act runs on the fixture, and changed must equal every
// "table:shopid" whose rows differ afterwards; an empty set means no row may change.
struct Action {
    const char* name; // the test's name
    std::function<void(MerchantIdentityTest&)> act;
    std::set<std::string> changed; // "table:shopid" of the rows it may change
};

// Test names carry the action's name; its fields are not printed.
void PrintTo(const Action& action, std::ostream* out) {
    *out << action.name;
}

// Expected after a password reset. The reset action also checks that the stored passwd is the MD5
// hex of the same digits.
std::string reset_told() {
    return gbk("已将当前商户密码重置为790862");
}

const Action actions[] = {
    {"ChoosingTheSecondTwinShowsItsOwnIdAndLogin",
     [](MerchantIdentityTest& t) {
         // nth 1 selects T2, the second twin. The boxes and selected_merchant must follow that
         // entry, not T1.
         t.choose(t.twin, 1);
         EXPECT_EQ(t.main->text(form::MerchantsPage::商户ID), "T2");
         EXPECT_EQ(t.main->text(form::MerchantsPage::商户登录名), "t2");
         EXPECT_EQ(selected_merchant().selected_shopid, "T2");
     },
     {}},
    {"PasswordResetOfTheSecondTwin",
     [](MerchantIdentityTest& t) {
         t.choose(t.twin, 1);
         t.main->press(form::MerchantsPage::按钮5);
         EXPECT_EQ(t.last_message(), reset_told());
         EXPECT_EQ(query_scalar(t.conn, "SELECT passwd FROM zqv_shop_member WHERE shopid = 'T2'"),
                   md5_hex("790862"));
     },
     {"member:T2"}},
    {"DeletionOfTheSecondTwin",
     [](MerchantIdentityTest& t) {
         t.choose(t.twin, 1);
         // answers queues the yes reply for the confirmation the deletion asks.
         t.answers.push_back(ui::answer_yes);
         // T2's member, channel, staff and payment rows are expected to go, while its refund row
         // stays.
         t.main->press(form::MerchantsPage::按钮6);
         EXPECT_EQ(t.last_message(), gbk("当前商户清空删除成功！"));
     },
     {"member:T2", "tools:T2", "staff:T2", "paylog:T2"}},
    {"PasswordResetOfABCNotOfabc",
     [](MerchantIdentityTest& t) {
         // choose compares exactly, so "ABC" picks C2 and not abc's C1.
         t.choose("ABC");
         EXPECT_EQ(t.main->text(form::MerchantsPage::商户ID), "C2");
         t.main->press(form::MerchantsPage::按钮5);
         EXPECT_EQ(t.last_message(), reset_told());
     },
     {"member:C2"}},
    // "xyz " is deleted, not "xyz".
    {"DeletionOfXyzWithATrailingBlankNotOfXyz",
     [](MerchantIdentityTest& t) {
         t.choose("xyz ");
         t.answers.push_back(ui::answer_yes);
         t.main->press(form::MerchantsPage::按钮6);
     },
     {"member:X2"}},
    {"PasswordResetOfTheMerchantWithTheRareCode",
     [](MerchantIdentityTest& t) {
         t.choose(rare_name);
         // selected_shopname must hold rare_name's bytes, not the "?" Qt shows.
         EXPECT_EQ(selected_merchant().selected_shopname, rare_name);
         EXPECT_EQ(t.main->text(form::MerchantsPage::商户ID), "G1");
         t.main->press(form::MerchantsPage::按钮5);
         EXPECT_EQ(t.last_message(), reset_told());
     },
     {"member:G1"}},
    {"AfterAReloadNothingIsChosenOrReset",
     [](MerchantIdentityTest& t) {
         t.choose(t.twin, 1);
         // Reloading clears the choice, so each button refuses with its choose-first message and
         // nothing changes.
         reload_merchant_combo(*t.main);
         EXPECT_EQ(t.main->text(form::MerchantsPage::商户ID), "");
         EXPECT_EQ(t.main->text(form::MerchantsPage::商户登录名), "");
         t.main->press(form::MerchantsPage::按钮5);
         EXPECT_EQ(t.last_message(), gbk("请先选择商户名称"));
         t.main->press(form::MerchantsPage::按钮6);
         EXPECT_EQ(t.last_message(), gbk("请先选择商户名称"));
         t.main->press(form::MerchantsPage::按钮7);
         EXPECT_EQ(t.last_message(), gbk("先选择商户再修改！"));
     },
     {}},
    {"SearchChoosesTheEntryItFinds",
     [](MerchantIdentityTest& t) {
         t.main->set_text(form::MerchantsPage::商户搜索框, "AB");
         t.main->press(form::MerchantsPage::按钮13);
         // The server's LIKE ignores letter case: abc first.
         EXPECT_EQ(t.main->text(form::MerchantsPage::商户ID), "C1");
         // The reset reaching C1 shows that the search chose the entry, not just showed its text.
         t.main->press(form::MerchantsPage::按钮5);
     },
     {"member:C1"}},
    {"SearchTextGbkCannotHoldIsRefusedNamingTheBox",
     [](MerchantIdentityTest& t) {
         // The search text ends in a character GBK cannot hold. The refusal names the box, and the
         // combo keeps no selection.
         t.type_utf8(*t.main, form::MerchantsPage::商户搜索框, "店\xF0\x9F\x98\x80");
         t.main->press(form::MerchantsPage::按钮13);
         EXPECT_EQ(t.last_message(), ui::unstorable_text_message(gbk("搜索框")));
         EXPECT_EQ(t.main->combo_index(form::MerchantsPage::组合框2), -1);
     },
     {}},
    // The OPENID as typed, or nothing: never "?" in its place.
    {"OpenIdGbkCannotHoldIsRefused",
     [](MerchantIdentityTest& t) {
         show_qr_code_page(*t.main);
         const std::vector<std::string> ids = t.list_column(form::QrCodePage::超级列表框5, 0);
         // T1's row is found by its text in column 0 instead of by an assumed position.
         const auto t1 = std::find(ids.begin(), ids.end(), "T1");
         ASSERT_NE(t1, ids.end());
         t.main->list_select_row(form::QrCodePage::超级列表框5, static_cast<int>(t1 - ids.begin()));
         open_openid_binding(*t.main);
         ui::Window* window = openid_window();
         ASSERT_NE(window, nullptr);
         t.type_utf8(*window, form::OpenIdWindow::编辑框1, "\xF0\x9F\x98\x80");
         window->press(form::OpenIdWindow::按钮1);
         EXPECT_EQ(t.last_message(), ui::unstorable_text_message("OPENID"));
         EXPECT_NE(openid_window(), nullptr); // open for another try
     },
     {}},
    {"QrSearchTextGbkCannotHoldIsRefused",
     [](MerchantIdentityTest& t) {
         show_qr_code_page(*t.main);
         // The count taken before the search lets the check confirm that the refusal left the list
         // unchanged.
         const int listed = t.main->list_view_count(form::QrCodePage::超级列表框5);
         t.type_utf8(*t.main, form::QrCodePage::编辑框1, "店\xF0\x9F\x98\x80");
         t.main->press(form::QrCodePage::按钮11);
         EXPECT_EQ(t.last_message(), ui::unstorable_text_message(gbk("搜索框")));
         EXPECT_EQ(t.main->list_view_count(form::QrCodePage::超级列表框5), listed);
     },
     {}},
    {"HuabeiOfTheSecondTwinInBothTables",
     [](MerchantIdentityTest& t) {
         t.choose(t.twin, 1);
         ui::Window* window = open_merchant_window_for_edit(*t.main);
         ASSERT_NE(window, nullptr);
         EXPECT_EQ(window->text(form::MerchantWindow::shopid_编辑框), "T2");
         // The Huabei choice and the limit 5.5 must reach T2's member and channel rows only, not
         // T1's or Q1's.
         window->combo_select(form::MerchantWindow::花呗分期, 1);
         window->set_text(form::MerchantWindow::最小限额, "5.5");
         window->press(form::MerchantWindow::按钮1);
         EXPECT_EQ(t.last_message(), gbk("修改成功！！"));
     },
     {"member:T2", "tools:T2"}},
    // Told; the member row only.
    {"HuabeiOfTheRareCodeMerchantWithoutAConfigurationRow",
     [](MerchantIdentityTest& t) {
         t.choose(rare_name);
         ui::Window* window = open_merchant_window_for_edit(*t.main);
         ASSERT_NE(window, nullptr);
         EXPECT_EQ(window->text(form::MerchantWindow::shopname_编辑框), rare_name);
         window->combo_select(form::MerchantWindow::花呗分期, 1);
         // G1 has no channel row, so the message names 支付通道配置 and only the member row changes.
         window->press(form::MerchantWindow::按钮1);
         EXPECT_NE(t.last_message().find(gbk("支付通道配置")), std::string::npos);
     },
     {"member:G1"}},
    {"HuabeiLimitsThatAreNotAmountsAreRefused",
     [](MerchantIdentityTest& t) {
         t.choose(t.twin, 1);
         ui::Window* window = open_merchant_window_for_edit(*t.main);
         ASSERT_NE(window, nullptr);
         // Text, three decimals and a negative value are each refused with the same message, and
         // nothing is written.
         for (const char* bad : {"abc", "1.234", "-5"}) {
             window->set_text(form::MerchantWindow::最大限额, bad);
             window->press(form::MerchantWindow::按钮1);
             EXPECT_EQ(t.last_message(), gbk("花呗最大限额须为金额（数字，最多两位小数）！")) << bad;
         }
     },
     {}},
    // A shop id a merchant holds (the account's own, in another letter case, another provider's) or
    // that old rows use.
    {"AddingWithAShopIdInUse",
     [](MerchantIdentityTest& t) {
         for (const char* id : {"T1", "t1", "Q1", "R9", "K9"}) {
             t.add_window("new", id, "fresh")->press(form::MerchantWindow::按钮1);
             EXPECT_EQ(t.last_message(),
                       gbk("商户门店ID已被使用（或仍有它的账单、退款、券码记录），请更换！"))
                 << id;
         }
     },
     {}},
    // In any letter case or with trailing blanks.
    {"AddingWithALoginTheServerFinds",
     [](MerchantIdentityTest& t) {
         // q1 belongs to provider q, so the login check spans providers.
         for (const char* login : {"t1", "T1", "q1 "}) {
             t.add_window("new", "N1", login)->press(form::MerchantWindow::按钮1);
             EXPECT_EQ(t.last_message(), gbk("登录账号不可重复！")) << login;
         }
     },
     {}},
    {"AddingWithANameOrPasswordGbkCannotHold",
     [](MerchantIdentityTest& t) {
         ui::Window* window = t.add_window("new", "N1", "fresh");
         t.type_utf8(*window, form::MerchantWindow::shopname_编辑框, "店\xF0\x9F\x98\x80");
         // The name is refused first. Once it is replaced, the password is checked, so each
         // message names its own box, and neither refused add writes a row.
         window->press(form::MerchantWindow::按钮1);
         EXPECT_EQ(t.last_message(), ui::unstorable_text_message(gbk("商户名称")));
         window->set_text(form::MerchantWindow::shopname_编辑框, "new");
         t.type_utf8(*window, form::MerchantWindow::passwd, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
         window->press(form::MerchantWindow::按钮1);
         EXPECT_EQ(t.last_message(), ui::unstorable_text_message(gbk("登录密码")));
     },
     {}},
    {"AddingAThirdMerchantNamedLikeTheTwins",
     [](MerchantIdentityTest& t) {
         // The twins' name is accepted under a new shop id and login, and only member:N1 appears.
         t.add_window(t.twin, "N1", "fresh")->press(form::MerchantWindow::按钮1);
         EXPECT_EQ(t.last_message(), gbk("添加成功！！"));
     },
     {"member:N1"}},
    {"ChannelConfigurationOfTheSecondTwinAndOfTheRareCodeMerchant",
     [](MerchantIdentityTest& t) {
         // A fresh window is made for each pair. The first pass picks the second twin from the
         // window's own merchant list and the second pass picks G1 by rare_name.
         for (const auto& [name, nth] : {std::pair<std::string, int>{t.twin, 1}, {rare_name, 0}}) {
             ui::Window* window = create_channel_config_window(*t.main);
             ASSERT_NE(window, nullptr);
             int index = -1;
             // seen++ == nth is true for one matching entry only. The loop runs on after the
             // match, but later matches cannot set index again.
             for (int i = 0, seen = 0; i < window->combo_count(form::ChannelConfigWindow::商户列表框); ++i) {
                 if (window->combo_item(form::ChannelConfigWindow::商户列表框, i) == name && seen++ == nth) {
                     index = i;
                 }
             }
             ASSERT_GE(index, 0);
             pc::test::choose_item(*window, form::ChannelConfigWindow::商户列表框, index);
             window->set_text(form::ChannelConfigWindow::外部门店, "s");
             window->set_text(form::ChannelConfigWindow::口碑门店, "k");
             window->set_text(form::ChannelConfigWindow::支付宝授权码, "t");
             window->set_text(form::ChannelConfigWindow::微信商户号, "7");
             window->press(form::ChannelConfigWindow::按钮EX1);
             EXPECT_EQ(t.last_message(), gbk("新增或修改成功！"));
         }
         // The stored shopname must be the same bytes as rare_name, so the rare code was written
         // and not replaced by "?".
         EXPECT_EQ(query_scalar(t.conn, "SELECT HEX(shopname) FROM zqv_shop_tools WHERE shopid = 'G1'"),
                   "C6A7FE50");
     },
     {"tools:T2", "tools:G1"}},
    {"ChannelConfigurationRowOfTheSecondTwinChangedFromTheList",
     [](MerchantIdentityTest& t) {
         reload_channel_list(*t.main);
         int row = -1;
         // The channel list shows T1, T2 and Q1 under the twins' name. The second such row must
         // open a window whose 沁付通商户ID box shows T2.
         for (int r = 0, seen = 0; r < t.main->list_view_count(form::ChannelConfigPage::商户列表); ++r) {
             if (t.main->list_view_item_text(form::ChannelConfigPage::商户列表, r, 0) == t.twin &&
                 seen++ == 1) {
                 row = r;
             }
         }
         ASSERT_GE(row, 0);
         t.main->list_select_row(form::ChannelConfigPage::商户列表, row);
         open_channel_config_for_edit(*t.main);
         // The window is opened by the page, so it is looked up afterwards by its form name.
         ui::Window* window = pc::test::shown_window(form::ChannelConfigWindow::ChannelConfigWindow);
         ASSERT_NE(window, nullptr);
         EXPECT_EQ(window->text(form::ChannelConfigWindow::沁付通商户ID), "T2");
         window->set_text(form::ChannelConfigWindow::外部门店, "s2");
         window->set_text(form::ChannelConfigWindow::口碑门店, "k");
         window->set_text(form::ChannelConfigWindow::支付宝授权码, "t");
         window->set_text(form::ChannelConfigWindow::微信商户号, "7");
         window->press(form::ChannelConfigWindow::按钮EX1);
         // Only T2's store_id becomes s2. T1's and Q1's rows must stay as they were, as the
         // expected set requires.
         EXPECT_EQ(query_scalar(t.conn, "SELECT store_id FROM zqv_shop_tools WHERE shopid = 'T2'"), "s2");
     },
     {"tools:T2"}},
};

// Combines the identity fixture and its helpers with one Action per instance.
class MerchantActionTest : public MerchantIdentityTest, public ::testing::WithParamInterface<Action> {};

// The action, taken from its window on the fixture's merchants, changes the chosen merchant's rows
// and no other.
TEST_P(MerchantActionTest, ReachesExactlyTheChosenMerchant) {
    const Action& action = GetParam();
    // The snapshot is taken before the action, so any row change is caught, whether it was told or
    // not.
    const auto before = dump();
    action.act(*this);
    // Every other visible top-level window is closed, and the deferred deletes run, before the
    // second dump. The comparison therefore sees the rows after all of the action's windows are
    // gone.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != main->widget() && w->parentWidget() == nullptr && w->isVisible()) {
            w->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(changed(before, dump()), action.changed);
}

// Each instance is named after its Action, so it shows as
// Table/MerchantActionTest.ReachesExactlyTheChosenMerchant/<name>.
INSTANTIATE_TEST_SUITE_P(Table, MerchantActionTest, ::testing::ValuesIn(actions),
                         [](const ::testing::TestParamInfo<Action>& param) {
                             return std::string(param.param.name);
                         });

} // namespace

// The bills lists of one of two merchants of the same name hold that merchant's orders only; a name
// with a code Qt cannot show still finds its orders; refunds follow the chosen entry's shop id.
TEST_F(MerchantIdentityTest, BillsFollowTheChosenEntry) {
    // The bills page's merchants are read when the main window opens: open it on the fixture. The
    // first one is only hidden: its end would end the program, which would log the account out
    // while the queries below handle events.
    main->hide();
    // Opening a main window closes the login connection, as the main window tests check, so a new
    // one is set before the second window is created.
    login_state().connection = open_database();
    main = create_main_window();
    ASSERT_NE(main, nullptr);
    fee_rates() = FeeRates{};
    // The range spans all of 2018-08-01, the day of the refunds' refund_time.
    main->set_text(form::BillsPage::开始时间框, "2018-08-01 00:00:00");
    main->set_text(form::BillsPage::结束时间框, "2018-08-01 23:59:59");
    main->set_checked(form::BillsPage::单选框3, true);
    struct Case {
        std::string name;
        int nth;
        std::vector<std::string> paid;
        std::vector<std::string> refunds;
    };
    // Each entry lists the order numbers expected in the payment and refund lists. Each twin sees
    // only its own, and neither sees pq1 or R9's rows. G1 still finds pg1 despite its rare code,
    // and ABC (C2) has none.
    const Case cases[] = {
        {twin, 0, {"pt1"}, {"rt1"}},
        {twin, 1, {"pt2"}, {"rt2"}},
        {rare_name, 0, {"pg1"}, {}},
        {"ABC", 0, {}, {}},
    };
    for (const Case& c : cases) {
        const int index = bills_entry(c.name, c.nth);
        ASSERT_GE(index, 0) << c.nth;
        // Tab 0 of 高级选择夹1 fills 超级列表框1 with payments and tab 2 fills 超级列表框7 with refunds. Column 2
        // of each is compared.
        main->combo_select(form::BillsPage::组合框1, index);
        main->tab_select(form::BillsPage::高级选择夹1, 0);
        main->press(form::BillsPage::按钮19);
        // The query runs while events are handled. The list is read only after
        // bills_query_running() turns false, within the 60'000 limit.
        ASSERT_TRUE(ui::wait_handling_events_until([] { return !bills_query_running(); }, 60'000));
        EXPECT_EQ(list_column(form::BillsPage::超级列表框1, 2), c.paid) << index;
        main->tab_select(form::BillsPage::高级选择夹1, 2);
        main->press(form::BillsPage::按钮19);
        ASSERT_TRUE(ui::wait_handling_events_until([] { return !bills_query_running(); }, 60'000));
        EXPECT_EQ(list_column(form::BillsPage::超级列表框7, 2), c.refunds) << index;
    }
    // No query told anything, so an empty list is not treated as an error.
    EXPECT_TRUE(messages.empty());
}
