// Two providers in one database, their merchants sharing names: every action of provider 甲 (or of
// its sub-account) must leave provider 乙's rows exactly as they were.
#include "admin/channel_config.h"
#include "admin/merchant_accounts.h"
#include "admin/merchant_assign.h"
#include "admin/merchants.h"
#include "admin/openid.h"
#include "admin/qr_codes.h"
#include "admin/sub_accounts.h"
#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "core/own_account.h"
#include "reporting/bills.h"
#include "reporting/coupon_stats.h"
#include "reporting/flow_stats.h"
#include "test_database.h"
#include "test_rows.h"

#include <algorithm>
#include <functional>

using namespace pc;
using pc::test::main_account_of;
using pc::test::sub_account_of;

namespace {

// 乙's shop ids: 'Bx' starts with no digit, so compared as a number it equals 甲's shop id '0'.
const char* const other_shop_ids = "('B1', 'B2', 'Bx', '')";

// Its members are public: the actions below take it as they run.
class TenancyTest : public pc::test::DatabaseTest {
  public:
    using DatabaseTest::conn;

    std::string a = gbk("甲");
    std::string b = gbk("乙");
    std::string shop1 = gbk("一号店");
    std::string shop2 = gbk("二号店");

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        seed();
    }

    // 甲: merchants '0' 一号店, A2 二号店, A3 (given to its new sub-account ghost). 乙: B1 一号店, B2
    // 二号店 still assigned to its deleted sub-account ghost, Bx given to its sub-account clerk, a
    // configuration row with an empty shop id and one it once wrote under 甲's shop id A2.
    void seed() {
        using namespace pc::test;
        insert_admin(conn, {.user = "ua", .passwd = "x", .name = a, .re_passwd = "111111"});
        insert_admin(conn, {.user = "ub", .passwd = "y", .name = b, .re_passwd = "222222"});
        insert_sub_account(conn, {.sub_user = "clerk", .passwd = "pb", .cj_name = b});
        insert_sub_account(conn, {.sub_user = "ghost", .passwd = "pa", .cj_name = a});
        const rows::Merchant merchants[] = {
            {.user = "a0", .passwd = "x", .shopid = "0", .shopname = shop1, .cj_name = a},
            {.user = "a2",
             .passwd = "x",
             .shopid = "A2",
             .shopname = shop2,
             .cj_name = a,
             .sub_admin = "clerk"},
            {.user = "a3",
             .passwd = "x",
             .shopid = "A3",
             .shopname = "a3",
             .cj_name = a,
             .sub_admin = "ghost"},
            {.user = "b1", .passwd = "y", .shopid = "B1", .shopname = shop1, .cj_name = b},
            {.user = "b2",
             .passwd = "y",
             .shopid = "B2",
             .shopname = shop2,
             .cj_name = b,
             .sub_admin = "ghost"},
            {.user = "bx",
             .passwd = "y",
             .shopid = "Bx",
             .shopname = "bx",
             .cj_name = b,
             .sub_admin = "clerk"},
        };
        for (const auto& m : merchants) {
            insert_merchant(conn, m);
        }
        const rows::ChannelConfig configs[] = {
            {.store_id = "sa", .shopid = "0", .shopname = shop1, .cj_name = a},
            {.store_id = "sb", .shopid = "B1", .shopname = shop1, .cj_name = b, .push_openid = "pb1"},
            {.store_id = "sb2", .shopid = "B2", .shopname = shop2, .cj_name = b, .sub_admin = "ghost"},
            {.shopid = "", .shopname = "blank", .cj_name = b, .push_openid = "pb0"},
            {.store_id = "sb-a2", .shopid = "A2", .shopname = shop2, .cj_name = b},
        };
        for (const auto& c : configs) {
            insert_channel_config(conn, c);
        }
        for (const char* shopid : {"0", "B1", ""}) {
            insert_staff(conn, {.shopid = shopid, .workid = "1"});
        }
        const std::string alipay = gbk("支付宝");
        const std::string paid = gbk("已支付");
        const rows::Payment payments[] = {
            {.Shopid = "0",
             .Shoppayid = "pa",
             .Money = "10",
             .Time = 1533052800,
             .Shopname = shop1,
             .sxf = "1"},
            {.Shopid = "B1",
             .Shoppayid = "pb",
             .Money = "10",
             .Time = 1533052800,
             .Shopname = shop1,
             .sxf = "20"},
            {.Shopid = "Bx",
             .Shoppayid = "px",
             .Money = "10",
             .Time = 1533052800,
             .Shopname = "bx",
             .sxf = "300"},
            {.Shopid = "",
             .Shoppayid = "p-",
             .Money = "10",
             .Time = 1533052800,
             .Shopname = shop1,
             .sxf = "4000"},
        };
        for (rows::Payment p : payments) {
            p.Payclass = alipay;
            p.status = paid;
            insert_payment(conn, p);
        }
        const std::string wetuan = coupon_class_text(CouponClass::wetuan);
        insert_coupon(conn, {.Shopid = "0", .code_class = wetuan, .money = "1", .time = 1533052800});
        insert_coupon(conn, {.Shopid = "Bx", .code_class = wetuan, .money = "2", .time = 1533052800});
        insert_refund(
            conn,
            {.shopid = "0", .out_trade_no = "ra", .refund_money = "1", .refund_time = "2018-08-01 10:00:00"});
        insert_refund(conn, {.shopid = "B1",
                             .out_trade_no = "rb",
                             .refund_money = "2",
                             .refund_time = "2018-08-01 10:00:00"});
        insert_refund(
            conn,
            {.shopid = "", .out_trade_no = "r-", .refund_money = "3", .refund_time = "2018-08-01 10:00:00"});
    }

    // Every row of 乙, every column, in a fixed order.
    std::string other_rows() {
        const std::string by_provider = "'" + b + "'";
        const std::pair<std::string, std::string> parts[] = {
            {"zqv_admin_member", "name = " + by_provider},
            {"zqv_shop_sub_admin", "cj_name = " + by_provider},
            {"zqv_shop_member", "cj_name = " + by_provider},
            {"zqv_shop_tools", "cj_name = " + by_provider},
            {"zqv_shop_sub_member", std::string("shopid IN ") + other_shop_ids},
            {"zqv_shop_paylog", std::string("Shopid IN ") + other_shop_ids},
            {"zqv_shop_code", std::string("Shopid IN ") + other_shop_ids},
            {"lanxiu_refund_log", std::string("shopid IN ") + other_shop_ids},
        };
        std::string dump;
        for (const auto& [table, condition] : parts) {
            RecordSet rs = db_query(conn, "SELECT * FROM " + table + " WHERE " + condition);
            std::vector<std::string> rows;
            for (std::int64_t r = 0; r < db_row_count(rs); ++r) {
                std::string row;
                std::string field;
                for (int i = 0; db_read_field(rs, i, field); ++i) {
                    row += field + "|";
                }
                rows.push_back(row);
                db_next_row(rs);
            }
            db_free_result(rs);
            std::sort(rows.begin(), rows.end()); // the server's order is not part of the rows
            dump += table + ":";
            for (const std::string& row : rows) {
                dump += row + ";";
            }
            dump += "\n";
        }
        return dump;
    }

    std::string own(const std::string& statement) { return scalar(statement); }
};

struct Action {
    const char* name;                      // the test's name
    std::function<void(TenancyTest&)> act; // as 甲, checking 甲's own rows as it goes
};

// Test names carry the action's name; its fields are not printed.
void PrintTo(const Action& action, std::ostream* out) {
    *out << action.name;
}

const Action actions[] = {
    // 一号店 chosen on the merchants page.
    {"ChoosingAMerchantOnTheMerchantsPage",
     [](TenancyTest& t) {
         EXPECT_EQ(find_merchant(t.conn, main_account_of(t.a), "0")->shopid, "0");
         EXPECT_EQ(find_merchant(t.conn, main_account_of(t.a), "B1")->shopid, "");
         EXPECT_EQ(first_merchant_found(t.conn, main_account_of(t.a), gbk("号"))->shopname, t.shop1);
     }},
    // The password of 一号店 reset.
    {"PasswordResetOfAMerchant",
     [](TenancyTest& t) {
         EXPECT_EQ(run_password_reset(t.conn, main_account_of(t.a), "0", "790862"), PasswordReset::reset);
         EXPECT_EQ(run_password_reset(t.conn, main_account_of(t.a), "B1", "790862"), PasswordReset::not_own);
         EXPECT_EQ(t.own("SELECT passwd FROM zqv_shop_member WHERE shopid = '0'"), md5_hex("790862"));
     }},
    // 一号店 deleted with its rows.
    {"DeletionOfAMerchantWithItsRows",
     [](TenancyTest& t) {
         std::string failure;
         const std::string id = find_merchant(t.conn, main_account_of(t.a), "0")->shopid;
         EXPECT_EQ(delete_merchant_rows(t.conn, main_account_of(t.a), id, failure),
                   MerchantDeletion::deleted);
         EXPECT_EQ(t.own("SELECT COUNT(*) FROM zqv_shop_paylog WHERE Shopid = '0'"), "0");
         EXPECT_EQ(t.own("SELECT COUNT(*) FROM zqv_shop_sub_member WHERE shopid = '0'"), "0");
     }},
    // 二号店 deleted, whose configuration row 乙 wrote.
    {"DeletionOfAMerchantWhoseConfigurationRowTheOtherWrote",
     [](TenancyTest& t) {
         std::string failure;
         EXPECT_EQ(delete_merchant_rows(t.conn, main_account_of(t.a), "A2", failure),
                   MerchantDeletion::deleted);
         EXPECT_EQ(t.own("SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = 'A2'"), "0");
     }},
    // Deletion by another provider's id, the empty id, or as a sub-account by an id not given to it.
    {"DeletionByAnIdNotTheAccounts",
     [](TenancyTest& t) {
         std::string failure;
         for (const char* id : {"B1", "Bx", ""}) {
             EXPECT_EQ(delete_merchant_rows(t.conn, main_account_of(t.a), id, failure),
                       MerchantDeletion::not_own)
                 << id;
         }
         EXPECT_EQ(delete_merchant_rows(t.conn, sub_account_of(t.a, "ghost"), "0", failure),
                   MerchantDeletion::not_own);
         EXPECT_EQ(t.own("SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = '0'"), "1");
     }},
    {"HuabeiChangeThroughATypedShopId",
     [](TenancyTest& t) {
         std::string error;
         const HuabeiChoices on{"1", "1", "5", "6", "1", "1"};
         EXPECT_EQ(update_huabei(t.conn, main_account_of(t.a), "B1", on, error), HuabeiUpdate::not_own);
         EXPECT_EQ(update_huabei(t.conn, main_account_of(t.a), "", on, error), HuabeiUpdate::not_own);
         EXPECT_NE(update_huabei(t.conn, main_account_of(t.a), "0", on, error), HuabeiUpdate::failed)
             << error;
         EXPECT_EQ(t.own("SELECT huabei FROM zqv_shop_member WHERE shopid = '0'"), "1");
         EXPECT_FALSE(load_huabei_settings(t.conn, main_account_of(t.a), "B1")->huabei6_on);
         // 甲's merchant A2 whose configuration row 乙 wrote: the member row changes, not 乙's row.
         EXPECT_EQ(update_huabei(t.conn, main_account_of(t.a), "A2", on, error),
                   HuabeiUpdate::no_channel_config)
             << error;
         EXPECT_EQ(t.own("SELECT huabei FROM zqv_shop_member WHERE shopid = 'A2'"), "1");
         EXPECT_EQ(load_huabei_settings(t.conn, main_account_of(t.a), "A2")->minimum, "");
     }},
    // A merchant added with another provider's, an empty or a new shop id.
    {"AddingAMerchant",
     [](TenancyTest& t) {
         MerchantRow m{"new", md5_hex("p"), "2018-8-1 22:05:09", "B1", "n", "0", "0"};
         EXPECT_EQ(add_merchant(t.conn, main_account_of(t.a), m), MerchantAdding::shop_id_in_use);
         m.shopid = "";
         EXPECT_EQ(add_merchant(t.conn, main_account_of(t.a), m), MerchantAdding::shop_id_in_use);
         m.shopid = "A2"; // the provider's own, not given to the sub-account
         EXPECT_EQ(add_merchant(t.conn, sub_account_of(t.a, "ghost"), m), MerchantAdding::shop_id_in_use);
         m.shopid = "A9";
         EXPECT_EQ(add_merchant(t.conn, main_account_of(t.a), m), MerchantAdding::added);
         EXPECT_EQ(t.own("SELECT cj_name FROM zqv_shop_member WHERE shopid = 'A9'"), t.a);
     }},
    // A channel configuration saved with another provider's, an empty or an own shop id.
    {"SavingAChannelConfiguration",
     [](TenancyTest& t) {
         const ChannelDefaults defaults{"k", "app", "1900"};
         ChannelConfigRow in{"s", "k", "t", "7", "B1", t.shop1};
         EXPECT_EQ(save_channel_config(t.conn, main_account_of(t.a), in, defaults), ChannelSaving::not_own);
         in.shopid = "";
         EXPECT_EQ(save_channel_config(t.conn, main_account_of(t.a), in, defaults), ChannelSaving::not_own);
         in.shopid = "0";
         EXPECT_EQ(save_channel_config(t.conn, main_account_of(t.a), in, defaults), ChannelSaving::saved);
         EXPECT_EQ(t.own("SELECT store_id FROM zqv_shop_tools WHERE shopid = '0'"), "s");
     }},
    // The configuration of 一号店 deleted.
    {"DeletionOfAChannelConfiguration",
     [](TenancyTest& t) {
         EXPECT_EQ(delete_channel_config(t.conn, main_account_of(t.a), t.shop1, "0"),
                   ConfigDeletion::deleted);
         EXPECT_EQ(t.own("SELECT COUNT(*) FROM zqv_shop_tools WHERE shopid = '0'"), "0");
         EXPECT_EQ(find_merchant(t.conn, main_account_of(t.a), "0")->shopid, "0"); // the merchant stays
     }},
    // The summary OPENID bound with no row chosen or another provider's id.
    {"SummaryOpenIdBinding",
     [](TenancyTest& t) {
         EXPECT_EQ(store_openid(t.conn, main_account_of(t.a), OpenIdColumn::summary, "", "x"),
                   OpenIdStore::no_merchant);
         EXPECT_EQ(store_openid(t.conn, main_account_of(t.a), OpenIdColumn::summary, "B1", "x"),
                   OpenIdStore::not_own);
         EXPECT_EQ(load_openid(t.conn, main_account_of(t.a), OpenIdColumn::summary, "B1"), "");
         EXPECT_EQ(store_openid(t.conn, main_account_of(t.a), OpenIdColumn::summary, "0", "x"),
                   OpenIdStore::stored);
         EXPECT_EQ(t.own("SELECT push_openid FROM zqv_shop_tools WHERE shopid = '0'"), "x");
     }},
    // The paid bills and the refunds of 一号店 listed.
    {"BillsAndRefundsOfAMerchant",
     [](TenancyTest& t) {
         const FeeRates rates{};
         std::string failure;
         auto paid = build_bills_statement(t.conn, BillsSubList::paid, PayClassChoice::every, "1533052800",
                                           "1533139199", t.shop1, "0");
         const auto rows = payment_list_rows(t.conn, *paid, rates, failure);
         ASSERT_TRUE(rows);
         ASSERT_EQ(rows->size(), 1u);
         EXPECT_EQ(rows->cell(0, 0), "0");
         const std::string id = "0"; // the entry's key, from the account's own merchant list
         const auto refunds = refund_list_rows(
             t.conn, build_refund_statement(t.conn, "2018-08-01 00:00:00", "2018-08-02 00:00:00", id), rates,
             failure);
         ASSERT_TRUE(refunds);
         ASSERT_EQ(refunds->size(), 1u);
         EXPECT_EQ(refunds->cell(0, 2), "ra");
     }},
    // Flow statistics and the fee recomputation of shop id 0.
    {"FlowStatisticsAndTheFeeRecomputation",
     [](TenancyTest& t) {
         const auto s = flow_row_statements(t.conn, "0", "1533052800", "1533139199", "", "");
         EXPECT_EQ(t.own(s[2]), "1.00");
         ASSERT_TRUE(
             db_execute(t.conn, flow_fee_update_statement(t.conn, main_account_of(t.a), "0.5", "0",
                                                          FlowPayClass::alipay, "1533052800", "1533139199")));
         EXPECT_EQ(t.own("SELECT sxf FROM zqv_shop_paylog WHERE Shopid = '0'"), "5.00");
     }},
    // Coupon statistics of shop id 0.
    {"CouponStatistics",
     [](TenancyTest& t) {
         EXPECT_EQ(t.own(build_coupon_statement(t.conn, CouponMeasure::sum, "0", CouponClass::wetuan,
                                                "1533052800", "1533139199")),
                   "1.00");
     }},
    // Merchant lists of the account and of its sub-account ghost.
    {"MerchantListsOfTheAccountAndItsSubAccount",
     [](TenancyTest& t) {
         MerchantCache cache;
         load_merchant_cache(t.conn, sub_account_of(t.a, "ghost"), cache);
         ASSERT_EQ(cache.entries.size(), 1u);
         EXPECT_EQ(cache.entries[0].cache_shopid, "A3");
         EXPECT_EQ(account_merchants(t.conn, main_account_of(t.a))->size(), 3u);
         EXPECT_EQ(qr_merchant_rows(t.conn, t.a, std::nullopt)->size(), 3u);
         EXPECT_EQ(assign_rows(t.conn, t.a, std::nullopt, "ghost")->size(), 3u);
         EXPECT_TRUE(channel_list_rows(t.conn, sub_account_of(t.a, "ghost"))->empty());
     }},
    // Sub-account CLERK added, and clerk edited, while 乙 has clerk.
    {"SubAccountOfANameTheOtherHolds",
     [](TenancyTest& t) {
         const auto found = sub_account_in_the_way(t.conn, SubAccountWindowMode::add, "CLERK");
         ASSERT_TRUE(found.has_value());
         EXPECT_EQ(check_sub_account("CLERK", "pw", *found).value_or(""),
                   gbk("系统已存在此登录名，请换一个"));
         // An edit of clerk finds no row of 甲's and writes nothing.
         const SubAccountRow edit{"clerk", "pw", "t", t.a, {1, 1, 1, 1, 1}, "n"};
         EXPECT_EQ(save_sub_account(t.conn, SubAccountWindowMode::edit, edit), SubAccountSave::gone);
     }},
    // Sub-accounts clerk (乙's) and ghost (甲's) deleted.
    {"SubAccountDeletion",
     [](TenancyTest& t) {
         std::string failure;
         // 甲 has no clerk to delete: nothing of the removal stands.
         EXPECT_EQ(remove_sub_account(t.conn, t.a, "clerk", failure), DbChange::unmatched);
         EXPECT_EQ(remove_sub_account(t.conn, t.a, "ghost", failure), DbChange::applied);
         EXPECT_EQ(t.own("SELECT COUNT(*) FROM zqv_shop_sub_admin WHERE sub_user = 'ghost'"), "0");
         // 甲's merchants keep no assignment to ghost.
         EXPECT_EQ(
             t.own("SELECT GROUP_CONCAT(sub_admin SEPARATOR '') FROM zqv_shop_member WHERE cj_name = '" +
                   t.a + "'"),
             "clerk");
     }},
    // Another provider's merchant assigned and released.
    {"AssignmentOfAnotherProvidersMerchant",
     [](TenancyTest& t) {
         EXPECT_EQ(set_merchant_assignment(t.conn, t.a, "B2", true, "ghost"), AssignmentWrite::merchant_gone);
         EXPECT_EQ(set_merchant_assignment(t.conn, t.a, "Bx", false, "ghost"),
                   AssignmentWrite::merchant_gone);
         EXPECT_EQ(set_merchant_assignment(t.conn, t.a, "0", true, "ghost"), AssignmentWrite::written);
         EXPECT_EQ(t.own("SELECT sub_admin FROM zqv_shop_member WHERE shopid = '0'"), "ghost");
     }},
    // A new refund password stored.
    {"RefundPassword",
     [](TenancyTest& t) {
         ASSERT_TRUE(db_execute(t.conn, refund_password_statement(t.conn, t.a, "987654")));
         EXPECT_EQ(t.own("SELECT re_passwd FROM zqv_admin_member WHERE user = 'ua'"), "987654");
     }},
};

class TenancyActionTest : public TenancyTest, public ::testing::WithParamInterface<Action> {};

// The action, taken on the seeded rows of both providers, leaves every row of 乙 as it was.
TEST_P(TenancyActionTest, LeavesTheOtherProvidersRowsAsTheyWere) {
    const std::string before = other_rows();
    GetParam().act(*this);
    EXPECT_EQ(other_rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, TenancyActionTest, ::testing::ValuesIn(actions),
                         [](const ::testing::TestParamInfo<Action>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
