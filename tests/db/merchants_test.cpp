/*
 * Tests merchant administration against a test database: the exact SQL each page builds, lists,
 * lookups and searches limited to the account, password reset, a four-table delete that succeeds
 * or is undone as a whole, adding merchants with drawn shop ids, and Huabei settings. A main
 * account is limited by cj_name; a sub-account is limited by sub_admin as well. Writes add HEX
 * comparisons so that only byte-identical names match. SetUp gives provider p the merchants A1 and
 * D4 plus B2 assigned to s, and gives q the merchant C3 assigned to its own s. Tests without a
 * server use TEST, and an unconnected DbConnection stands for a failed read.
 */
#include "admin/merchant_accounts.h"
#include "admin/merchants.h"
#include "core/gbk_text.h"
#include "test_database.h"
#include "test_rows.h"

#include <deque>
#include <set>

using namespace pc;
using pc::test::DatabaseTest;
using pc::test::insert_channel_config;
using pc::test::insert_coupon;
using pc::test::insert_merchant;
using pc::test::insert_payment;
using pc::test::insert_refund;
using pc::test::insert_staff;

namespace {

LoginState main_account(const std::string& provider) {
    return pc::test::main_account_of(provider);
}

LoginState sub_account(const std::string& provider, const std::string& sub_user) {
    return pc::test::sub_account_of(provider, sub_user);
}

// Answers the draws of a shop id from a script, checking the bounds each draw asks for.
struct ScriptedRandom {
    // Each draw takes the next scripted value, front first.
    std::deque<int> values;
    // The (low, high) asked for by each draw, in call order, so a test can check the ranges.
    std::vector<std::pair<int, int>> bounds;
    int operator()(int low, int high) {
        bounds.emplace_back(low, high);
        int v = values.front();
        values.pop_front();
        return v;
    }
};

class MerchantsTest : public DatabaseTest {
  protected:
    // Returns early when the base fixture skipped or failed, so no merchant is inserted without a
    // connection.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        insert_merchant(conn, {.user = "u1", .shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p"});
        insert_merchant(
            conn, {.user = "u2", .shopid = "B2", .shopname = "b_shop", .cj_name = "p", .sub_admin = "s"});
        insert_merchant(
            conn, {.user = "u3", .shopid = "C3", .shopname = "c%shop", .cj_name = "q", .sub_admin = "s"});
        insert_merchant(conn, {.user = "u4", .shopid = "D4", .shopname = "dshop", .cj_name = "p"});
    }

    // Returns COUNT(*) as text, so callers compare with "0" or "1". The condition is pasted in as
    // written.
    std::string count(const std::string& table, const std::string& condition) {
        return scalar("SELECT COUNT(*) FROM " + table + " WHERE " + condition);
    }
};

} // namespace

// Reads filter by the account's names only. Writes also compare HEX(cj_name), and for a
// sub-account HEX(sub_admin), so a name the server matches only by case or trailing blanks is
// never reached. The search fragment goes between % signs with its own % and _ left active: "x%"
// becomes '%x%%'.
TEST_F(MerchantsTest, PageStatementsExactly) {
    EXPECT_EQ(merchant_by_id_statement(conn, main_account("p"), "A1"),
              "select * from zqv_shop_member where shopid = 'A1' AND cj_name = 'p'");
    EXPECT_EQ(merchant_by_id_statement(conn, sub_account("p", "s"), "a'b"),
              "select * from zqv_shop_member where shopid = 'a\\'b' AND sub_admin = 's' AND cj_name = 'p'");
    EXPECT_EQ(merchant_search_statement(conn, main_account("p'"), "x%"),
              "SELECT * FROM zqv_shop_member WHERE cj_name = 'p\\'' AND shopname LIKE  '%x%%'");
    EXPECT_EQ(
        merchant_search_statement(conn, sub_account("p", "s"), ""),
        "SELECT * FROM zqv_shop_member WHERE sub_admin = 's' AND cj_name = 'p' AND shopname LIKE  '%%'");
    EXPECT_EQ(password_reset_statement(conn, main_account("p"), "n'", "790862"),
              "UPDATE zqv_shop_member SET passwd = 'd87b14310ba8cc3e1f545983128c121a' WHERE shopid = 'n\\'' "
              "AND cj_name = 'p' AND HEX(cj_name) = HEX('p')");
    EXPECT_EQ(password_reset_statement(conn, sub_account("p", "s'"), "A1", "790862"),
              "UPDATE zqv_shop_member SET passwd = 'd87b14310ba8cc3e1f545983128c121a' WHERE shopid = 'A1' "
              "AND sub_admin = 's\\'' AND HEX(sub_admin) = HEX('s\\'') AND cj_name = 'p' AND HEX(cj_name) = "
              "HEX('p')");
    // Order: member row, channel configuration, staff, payments. The last two tables are matched
    // by shop id alone.
    const auto deletes = merchant_delete_statements(conn, main_account("p"), "A'1");
    EXPECT_EQ(
        deletes[0],
        "DELETE  FROM zqv_shop_member WHERE shopid = 'A\\'1' AND cj_name = 'p' AND HEX(cj_name) = HEX('p')");
    EXPECT_EQ(
        deletes[1],
        "DELETE  FROM zqv_shop_tools WHERE shopid = 'A\\'1' AND cj_name = 'p' AND HEX(cj_name) = HEX('p')");
    EXPECT_EQ(deletes[2], "DELETE  FROM zqv_shop_sub_member WHERE shopid = 'A\\'1'");
    EXPECT_EQ(deletes[3], "DELETE  FROM zqv_shop_paylog WHERE shopid = 'A\\'1'");
    // The message carries the new password text.
    EXPECT_EQ(password_reset_message("790862"), gbk("已将当前商户密码重置为790862"));
}

TEST_F(MerchantsTest, ListsAndLookupsFollowTheAccount) {
    using Entries = std::vector<MerchantEntry>;
    // The list of (shopid, shopname) pairs in row order. nullopt means the read failed; an account
    // without merchants gets an empty list.
    EXPECT_EQ(account_merchants(conn, main_account("p")),
              (Entries{{"A1", gbk("一号店")}, {"B2", "b_shop"}, {"D4", "dshop"}}));
    // The sub-account s of p: not the merchant of q that a sub-account s of q was given.
    EXPECT_EQ(account_merchants(conn, sub_account("p", "s")), (Entries{{"B2", "b_shop"}}));
    EXPECT_EQ(account_merchants(conn, main_account("none")), Entries{});
    DbConnection none;
    EXPECT_EQ(account_merchants(none, main_account("p")), std::nullopt);
    EXPECT_EQ(find_merchant(none, main_account("p"), "A1"), std::nullopt);
    EXPECT_EQ(first_merchant_found(none, main_account("p"), ""), std::nullopt);

    // find_merchant gives nullopt only when the read fails. A merchant that is absent, or not the
    // account's, comes back with empty fields.
    const MerchantIdentity found = find_merchant(conn, main_account("p"), "A1").value();
    EXPECT_EQ(found.shopid, "A1");
    EXPECT_EQ(found.user, "u1");
    const MerchantIdentity missing = find_merchant(conn, main_account("p"), "gone").value();
    EXPECT_EQ(missing.shopid, "");
    EXPECT_EQ(missing.user, "");
    // Another provider's merchant, and one of the provider's not assigned to the sub-account.
    EXPECT_EQ(find_merchant(conn, main_account("p"), "C3")->shopid, "");
    EXPECT_EQ(find_merchant(conn, sub_account("p", "s"), "D4")->shopid, "");
    EXPECT_EQ(find_merchant(conn, main_account("p"), "o'brien")->shopid, "");
}

TEST_F(MerchantsTest, SearchByPartOfTheName) {
    struct Case {
        LoginState state;
        std::string fragment;
        std::string expected;
    };
    // first_merchant_found gives the first match. An expected empty shopname means nothing
    // matched. "_" becomes '%_%', which any non-empty name matches, so A1 comes first; "d%p"
    // matches only dshop.
    const Case cases[] = {
        {main_account("p"), "", gbk("一号店")}, // the empty fragment matches every merchant
        {main_account("p"), "shop", "b_shop"},
        {main_account("p"), "_", gbk("一号店")}, // "_" is any one character
        {main_account("p"), "d%p", "dshop"},     // "%" is any run of characters
        {main_account("p"), "c%", ""},           // another provider's merchant
        {sub_account("p", "s"), "shop", "b_shop"},
        {sub_account("p", "s"), "c", ""}, // q's merchant, given to q's own sub-account s
        {sub_account("p", "s"), gbk("一号"), ""},
        {main_account("p"), "it's", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_merchant_found(conn, c.state, c.fragment)->shopname, c.expected) << c.fragment;
    }
}

TEST_F(MerchantsTest, PasswordResetStoresTheDigestById) {
    // Only A1's row gets the new digest; B2's password stays empty. An id that is missing or
    // belongs to another provider gives not_own and writes nothing.
    EXPECT_EQ(run_password_reset(conn, main_account("p"), "A1", "790862"), PasswordReset::reset);
    EXPECT_EQ(scalar("SELECT passwd FROM zqv_shop_member WHERE shopid = 'A1'"),
              "d87b14310ba8cc3e1f545983128c121a");
    EXPECT_EQ(scalar("SELECT passwd FROM zqv_shop_member WHERE shopid = 'B2'"), "");
    // A merchant whose row is gone, or another provider's: told, nothing run.
    EXPECT_EQ(run_password_reset(conn, main_account("p"), "gone", "790862"), PasswordReset::not_own);
    EXPECT_EQ(run_password_reset(conn, main_account("p"), "C3", "790862"), PasswordReset::not_own);
    EXPECT_EQ(scalar("SELECT passwd FROM zqv_shop_member WHERE shopid = 'C3'"), "");
    DbConnection none;
    EXPECT_EQ(run_password_reset(none, main_account("p"), "A1", "790862"), PasswordReset::failed);
}

TEST_F(MerchantsTest, DeleteRemovesTheMerchantsRowsInFourTables) {
    // Gives A1, B2 and the empty id rows in the tools, staff and payment tables, plus a member row
    // with an empty shop id. This shows the delete touches exactly one id.
    for (const char* id : {"A1", "B2", ""}) {
        insert_channel_config(conn, {.shopid = id, .cj_name = "p"});
        insert_staff(conn, {.shopid = id, .workid = "1"});
        insert_staff(conn, {.shopid = id, .workid = "2"});
        insert_payment(conn, {.Shopid = id});
    }
    insert_merchant(conn, {.shopid = ""});

    const LoginState p = main_account("p");
    std::string failure;
    EXPECT_EQ(delete_merchant_rows(conn, p, "A1", failure), MerchantDeletion::deleted);
    for (const char* table :
         {"zqv_shop_member", "zqv_shop_tools", "zqv_shop_sub_member", "zqv_shop_paylog"}) {
        EXPECT_EQ(count(table, "shopid = 'A1'"), "0") << table;
        EXPECT_NE(count(table, "shopid = 'B2'"), "0") << table;
    }
    // Gone: no longer one of the account's merchants, so nothing runs.
    EXPECT_EQ(delete_merchant_rows(conn, p, "A1", failure), MerchantDeletion::not_own);

    // The empty id stands for no merchant: rows without a shop id are left alone.
    EXPECT_EQ(delete_merchant_rows(conn, p, "", failure), MerchantDeletion::not_own);
    for (const char* table :
         {"zqv_shop_member", "zqv_shop_tools", "zqv_shop_sub_member", "zqv_shop_paylog"}) {
        EXPECT_NE(count(table, "shopid = ''"), "0") << table;
    }
    DbConnection none;
    EXPECT_EQ(delete_merchant_rows(none, p, "B2", failure), MerchantDeletion::failed);
    // On failure the out-parameter receives the connection's failure text.
    EXPECT_EQ(failure, db_failure_text(none));
}

TEST_F(MerchantsTest, DeleteIsAllOrNothing) {
    insert_channel_config(conn, {.shopid = "A1", .cj_name = "p"});
    insert_staff(conn, {.shopid = "A1"});
    insert_payment(conn, {.Shopid = "A1"});
    auto rows_of_a1 = [this] {
        std::string counts;
        for (const char* table :
             {"zqv_shop_member", "zqv_shop_tools", "zqv_shop_sub_member", "zqv_shop_paylog"}) {
            counts += count(table, "shopid = 'A1'") + ",";
        }
        return counts;
    };
    ASSERT_EQ(rows_of_a1(), "1,1,1,1,");
    // The last of the four statements fails (its table is away): the first three are undone.
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE zqv_shop_paylog TO zqv_shop_paylog_away"));
    std::string failure;
    const MerchantDeletion outcome = delete_merchant_rows(conn, main_account("p"), "A1", failure);
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE zqv_shop_paylog_away TO zqv_shop_paylog"));
    EXPECT_EQ(outcome, MerchantDeletion::failed);
    EXPECT_NE(failure.find("zqv_shop_paylog"), std::string::npos) << failure;
    EXPECT_EQ(rows_of_a1(), "1,1,1,1,");
}

// Adding merchants and their Huabei settings.

TEST(MerchantAccounts, HuabeiFlagFromComboTexts) {
    // Exactly two texts give "1" and three give "0". Any other text, even one that differs only by
    // a trailing blank, gives the empty flag, which add_merchant cannot store.
    const std::pair<const char*, const char*> cases[] = {
        {"请选择", "0"}, {"开启", "1"}, {"关闭", "0"}, {"用户", "0"},
        {"商家", "1"},   {"", ""},      {"1", ""},     {"开启 ", ""},
    };
    for (const auto& [text, flag] : cases) {
        EXPECT_EQ(huabei_flag(gbk(text)), flag) << text;
    }
}

TEST(MerchantAccounts, ShopIdAndTimeTexts) {
    // The date 20180801 plus the draws 3, 7, 52, 10, 4, 9 gives "2018080137521049": eight date
    // digits, then single, single, two-digit, two-digit, single, single, sixteen characters in
    // all.
    ScriptedRandom random{{3, 7, 52, 10, 4, 9}, {}};
    EXPECT_EQ(draw_shop_id(make_date_time(2018, 8, 1, 22, 5, 9), std::ref(random)), "2018080137521049");
    EXPECT_EQ(random.bounds,
              (std::vector<std::pair<int, int>>{{1, 9}, {1, 9}, {10, 99}, {10, 99}, {1, 9}, {1, 9}}));
    // Month and day are not zero-padded; hours, minutes and seconds always take two digits.
    EXPECT_EQ(merchant_time_text(make_date_time(2018, 8, 1, 22, 5, 9)), "2018-8-1 22:05:09");
    EXPECT_EQ(merchant_time_text(make_date_time(2019, 12, 31, 0, 0, 0)), "2019-12-31 00:00:00");

    // Drawn with the process's generator: 16 characters, every part in its range.
    for (int i = 0; i < 200; ++i) {
        const std::string id = draw_shop_id(make_date_time(2018, 8, 1), random_number);
        ASSERT_EQ(id.size(), 16u);
        EXPECT_EQ(id.substr(0, 8), "20180801");
        // Positions 8, 9, 14 and 15 are single draws from 1 to 9. Positions 10 and 12 lead the
        // draws from 10 to 99. None of them can be '0'.
        for (std::size_t p : {8u, 9u, 10u, 12u, 14u, 15u}) {
            EXPECT_NE(id[p], '0') << id;
        }
    }
    std::set<int> seen;
    // 2000 draws should reach all 90 values from 10 to 99, showing both bounds are inclusive.
    for (int i = 0; i < 2000; ++i) {
        const int v = random_number(10, 99);
        ASSERT_GE(v, 10);
        ASSERT_LE(v, 99);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 90u);
}

TEST_F(MerchantsTest, AccountStatementsExactly) {
    EXPECT_EQ(shop_id_taken_statement(conn, "x'"),
              "select shopid from zqv_shop_member where shopid = 'x\\''");
    const auto filed = shop_id_filed_statements(conn, "x'");
    // A shop id counts as filed while any payment, refund or coupon-code row still carries it;
    // each look stops at one row.
    EXPECT_EQ(filed[0], "select Shopid from zqv_shop_paylog where Shopid = 'x\\'' limit 1");
    EXPECT_EQ(filed[1], "select shopid from lanxiu_refund_log where shopid = 'x\\'' limit 1");
    EXPECT_EQ(filed[2], "select Shopid from zqv_shop_code where Shopid = 'x\\'' limit 1");
    EXPECT_EQ(login_taken_statement(conn, "u'"), "select user from zqv_shop_member where user = 'u\\''");
    MerchantRow m{
        "lo'g", "d41d8cd98f00b204e9800998ecf8427e", "2018-8-1 22:05:09", "2018080137521049", gbk("店"), "1",
        "0"};
    // The shop name fills both shopname and name. huabei and shouxufei go in unquoted, and only a
    // sub-account's add names the sub_admin column.
    EXPECT_EQ(
        merchant_add_statement(conn, main_account("p"), m),
        gbk("INSERT INTO `zqv_shop_member`( `user`, `passwd`, `time`, `shopid`, `shopname`, "
            "`cj_name`,`name`,`huabei`,`shouxufei`) VALUES ('lo\\'g','d41d8cd98f00b204e9800998ecf8427e',"
            "'2018-8-1 22:05:09','2018080137521049','店','p','店',1,0)"));
    EXPECT_EQ(
        merchant_add_statement(conn, sub_account("p", "s'"), m),
        gbk("INSERT INTO `zqv_shop_member`( `user`, `passwd`, `time`, `shopid`, `shopname`, "
            "`cj_name`,`name`,`huabei`,`shouxufei`,`sub_admin`) VALUES ('lo\\'g',"
            "'d41d8cd98f00b204e9800998ecf8427e','2018-8-1 22:05:09','2018080137521049','店','p','店',1,0,"
            "'s\\'')"));
    const auto lookups = huabei_lookup_statements(conn, main_account("p"), "A1");
    EXPECT_EQ(lookups[0], "SELECT huabei FROM zqv_shop_member WHERE shopid = 'A1'");
    EXPECT_EQ(lookups[1], "SELECT shouxufei FROM zqv_shop_member WHERE shopid = 'A1'");
    EXPECT_EQ(lookups[2], "SELECT * FROM zqv_shop_tools WHERE shopid = 'A1' AND cj_name = 'p'");
    // The values are taken in order as huabei, shouxufei, minimum, maximum, huabei6, huabei12.
    // Here that is huabei=1, shouxufei=0, '100', '5\'0', huabei6=1, huabei12=0. Amounts are quoted
    // and escaped, while flags are written bare.
    const auto updates =
        huabei_update_statements(conn, main_account("p'"), "A'1", {"1", "0", "100", "5'0", "1", "0"});
    EXPECT_EQ(updates[0],
              "UPDATE `zqv_shop_member` SET `huabei`=1,`shouxufei`=0 WHERE `shopid` = 'A\\'1' AND "
              "cj_name = 'p\\'' AND HEX(cj_name) = HEX('p\\'')");
    EXPECT_EQ(updates[1], "UPDATE `zqv_shop_tools` SET `huabei_mini`='100',`huabei_max`='5\\'0',`huabei6`=1,"
                          "`huabei12`=0 WHERE `shopid` = 'A\\'1' AND `cj_name` = 'p\\'' AND HEX(`cj_name`) = "
                          "HEX('p\\'')");
}

TEST_F(MerchantsTest, FreeShopIdSkipsTakenCandidates) {
    insert_merchant(conn, {.shopid = "2018080111101011"});
    // The first six values draw "2018080111101011", which is taken, so a second draw ending in 1,
    // 2 gives "2018080111101012". All twelve values are used.
    ScriptedRandom random{{1, 1, 10, 10, 1, 1, 1, 1, 10, 10, 1, 2}, {}};
    EXPECT_EQ(free_shop_id(conn, make_date_time(2018, 8, 1, 12), std::ref(random)), "2018080111101012");
    EXPECT_TRUE(random.values.empty());
    // Without a connection every lookup fails and the first draw is taken.
    ScriptedRandom again{{1, 1, 10, 10, 1, 1}, {}};
    DbConnection none;
    // Without a connection the taken check cannot run, and the first draw is returned.
    EXPECT_EQ(free_shop_id(none, make_date_time(2018, 8, 1, 12), std::ref(again)), "2018080111101011");
}

TEST_F(MerchantsTest, TakenIsWhatTheServerFinds) {
    struct Case {
        const char* login;
        bool taken;
    };
    const Case cases[] = {
        {"u1", true},  {"U1", true}, // the server's collation finds u1: taken
        {"u1 ", true},               // trailing blanks likewise
        {"", false},   {"new", false}, {"o'x", false},
    };
    for (const Case& c : cases) {
        // "U1" and "u1 " count as taken because the server matches them to u1. An unconnected
        // lookup gives nullopt rather than false.
        EXPECT_EQ(login_taken(conn, c.login), c.taken) << c.login;
    }
    EXPECT_EQ(login_taken(DbConnection{}, "u1"), std::nullopt);

    // A shop id is in use while a merchant holds it (as the server compares it) or payments, refunds or
    // coupons are still filed under it.
    insert_payment(conn, {.Shopid = "P1"});
    insert_refund(conn, {.shopid = "R1"});
    insert_coupon(conn, {.Shopid = "K1"});
    // a1 and "A1 " match A1 on the server. C3 counts although another provider owns it, and P1, R1
    // and K1 exist only in the payment, refund and coupon tables.
    for (const char* id : {"A1", "a1", "A1 ", "C3", "P1", "R1", "K1"}) {
        EXPECT_EQ(shop_id_in_use(conn, id), true) << id;
    }
    EXPECT_EQ(shop_id_in_use(conn, "Z9"), false);
    EXPECT_EQ(shop_id_in_use(DbConnection{}, "Z9"), std::nullopt);
    for (const char* table : {"zqv_shop_paylog", "lanxiu_refund_log", "zqv_shop_code"}) {
        ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
    }
}

TEST(MerchantAccounts, HuabeiAmounts) {
    // Accepted amounts are empty, or digits with at most two decimals. Signs, exponents, blanks,
    // commas, a bare leading or trailing dot and full-width digits are refused.
    for (const char* ok : {"", "0", "100", "100.5", "100.50", "0.01"}) {
        EXPECT_TRUE(is_huabei_amount(ok)) << ok;
    }
    for (const char* bad : {"abc", "1.234", ".5", "5.", "-1", "1e3", " 1", "1 ", "1,5", "1.2.3", "１"}) {
        EXPECT_FALSE(is_huabei_amount(bad)) << bad;
    }
}

TEST_F(MerchantsTest, AddWritesTheRowForMainAndSubAccounts) {
    MerchantRow m{"new", md5_hex(""), "2018-8-1 22:05:09", "2018080137521049", gbk("新店"), "1", "1"};
    ASSERT_EQ(add_merchant(conn, main_account("p"), m), MerchantAdding::added);
    // sub_admin stays empty for a main account's merchant, hence the trailing "|".
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', user, passwd, time, shopname, cj_name, name, huabei, shouxufei, "
                     "sub_admin) FROM zqv_shop_member WHERE shopid = '2018080137521049'"),
              gbk("new|d41d8cd98f00b204e9800998ecf8427e|2018-8-1 22:05:09|新店|p|新店|1|1|"));

    m.login = "o'k";
    m.shopid = "X9";
    ASSERT_EQ(add_merchant(conn, sub_account("p", "s"), m), MerchantAdding::added);
    EXPECT_EQ(
        scalar("SELECT CONCAT_WS('|', user, cj_name, sub_admin) FROM zqv_shop_member WHERE shopid = 'X9'"),
        "o'k|p|s");
    EXPECT_EQ(account_merchants(conn, sub_account("p", "s")),
              (std::vector<MerchantEntry>{{"B2", "b_shop"}, {"X9", gbk("新店")}}));
    // A shop id a merchant holds already, the account's own included, is never written over.
    m.shopid = "a1";
    // "a1" collides with A1 on the server, so the add stops before writing and A1 keeps its user
    // u1.
    EXPECT_EQ(add_merchant(conn, main_account("p"), m), MerchantAdding::shop_id_in_use);
    EXPECT_EQ(scalar("SELECT user FROM zqv_shop_member WHERE shopid = 'A1'"), "u1");

    // An empty Huabei value cannot be stored: the add fails and writes nothing.
    m.shopid = "Y9";
    // The empty flag leaves nothing in an unquoted value slot, so the INSERT fails and no Y9 row
    // appears.
    m.huabei = "";
    EXPECT_EQ(add_merchant(conn, main_account("p"), m), MerchantAdding::failed);
    EXPECT_EQ(count("zqv_shop_member", "shopid = 'Y9'"), "0");
}

TEST_F(MerchantsTest, HuabeiSettingsLoadAndUpdate) {
    ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_member SET huabei = 1, shouxufei = 1 WHERE shopid = 'A1'"));
    insert_channel_config(
        conn, {.shopid = "A1", .cj_name = "p", .huabei_mini = "100", .huabei_max = "5000", .huabei6 = 1});
    const LoginState p = main_account("p");
    // Flags come from the member row and the amounts and huabei6/12 from the channel configuration
    // row. Without that row everything reads off and empty, while a failed read gives nullopt.
    HuabeiSettings a1 = load_huabei_settings(conn, p, "A1").value();
    EXPECT_TRUE(a1.huabei_on);
    EXPECT_TRUE(a1.merchant_bears_fee);
    EXPECT_EQ(a1.minimum, "100");
    EXPECT_EQ(a1.maximum, "5000");
    EXPECT_TRUE(a1.huabei6_on);
    EXPECT_FALSE(a1.huabei12_on);

    EXPECT_EQ(load_huabei_settings(DbConnection{}, p, "A1"), std::nullopt);
    // No channel configuration row: everything off and empty.
    HuabeiSettings b2 = load_huabei_settings(conn, p, "B2").value();
    EXPECT_FALSE(b2.huabei_on);
    EXPECT_FALSE(b2.merchant_bears_fee);
    EXPECT_EQ(b2.minimum, "");
    EXPECT_FALSE(b2.huabei6_on);
    EXPECT_FALSE(b2.huabei12_on);

    std::string error;
    // Values in the same order as huabei_update_statements; success leaves the error text empty.
    EXPECT_EQ(update_huabei(conn, p, "A1", {"0", "0", "1", "2", "0", "1"}, error), HuabeiUpdate::updated);
    EXPECT_EQ(error, "");
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', huabei, shouxufei) FROM zqv_shop_member WHERE shopid = 'A1'"),
              "0|0");
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', huabei_mini, huabei_max, huabei6, huabei12) FROM zqv_shop_tools "
                     "WHERE shopid = 'A1'"),
              "1|2|0|1");
    // The second update matching no row: the member row is written, and the outcome says the store has
    // no channel configuration.
    EXPECT_EQ(update_huabei(conn, p, "B2", {"1", "1", "", "", "1", "1"}, error),
              HuabeiUpdate::no_channel_config);
    EXPECT_EQ(scalar("SELECT huabei FROM zqv_shop_member WHERE shopid = 'B2'"), "1");
    // Either update failing changes nothing: first, then second.
    EXPECT_EQ(update_huabei(conn, p, "A1", {"", "1", "7", "8", "1", "1"}, error), HuabeiUpdate::failed);
    EXPECT_NE(error.find("SQL syntax"), std::string::npos) << error;
    EXPECT_EQ(update_huabei(conn, p, "A1", {"1", "1", "7", "8", "", "1"}, error), HuabeiUpdate::failed);
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', huabei, shouxufei) FROM zqv_shop_member WHERE shopid = 'A1'"),
              "0|0");
    EXPECT_EQ(scalar("SELECT huabei_mini FROM zqv_shop_tools WHERE shopid = 'A1'"), "1");
    // C3 belongs to q, so nothing is written for p.
    EXPECT_EQ(update_huabei(conn, p, "C3", {"1", "1", "", "", "1", "1"}, error), HuabeiUpdate::not_own);
}
