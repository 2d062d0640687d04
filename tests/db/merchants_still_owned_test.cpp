// The look that confirms which remembered merchants are still the account's, at the start and at the
// end of a statistics run: one statement for all their shop ids, whose rows count only when they hold
// the account's names byte for byte.
#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;
using pc::test::insert_merchant;

namespace {

using MerchantsStillOwnedTest = DatabaseTest;

TEST_F(MerchantsStillOwnedTest, StatementAsTheServerIsAsked) {
    EXPECT_EQ(owned_shopids_statement(conn, pc::test::main_account_of("p'"), {"A1", "B'2"}),
              "SELECT shopid, cj_name, sub_admin FROM zqv_shop_member WHERE cj_name = 'p\\'' AND shopid IN "
              "('A1','B\\'2')");
    EXPECT_EQ(
        owned_shopids_statement(conn, pc::test::sub_account_of("p", "s"), {"A1"}),
        "SELECT shopid, cj_name, sub_admin FROM zqv_shop_member WHERE sub_admin = 's' AND cj_name = 'p' "
        "AND shopid IN ('A1')");
}

// Rows whose provider or sub-account differs from the account's only in letter case or trailing blanks
// answer the statement's condition but are not the account's: their merchants lose their rows and are
// named after those left out before.
TEST_F(MerchantsStillOwnedTest, OnlyTheAccountsOwnNamesKeepTheirRows) {
    const std::string provider = gbk("华东商贸AB");
    const std::string twin = gbk("华东商贸ab");
    insert_merchant(conn, {.shopid = "A1", .shopname = "a", .cj_name = provider, .sub_admin = "s"});
    insert_merchant(conn, {.shopid = "B2", .shopname = "b", .cj_name = twin, .sub_admin = "s"});
    insert_merchant(conn, {.shopid = "C3", .shopname = "c", .cj_name = provider + " ", .sub_admin = "s"});
    insert_merchant(conn, {.shopid = "D4", .shopname = "d", .cj_name = provider, .sub_admin = "S"});
    insert_merchant(conn, {.shopid = "E5", .shopname = "e", .cj_name = "q", .sub_admin = "s"});
    struct Case {
        const char* who;
        LoginState account;
        std::vector<std::string> rows_kept;
        std::vector<std::string> left_out;
    } cases[] = {
        {"main account", pc::test::main_account_of(provider), {"A1", "D4"}, {"Z9 z", "B2 b", "C3 c", "E5 e"}},
        {"sub-account",
         pc::test::sub_account_of(provider, "s"),
         {"A1"},
         {"Z9 z", "B2 b", "C3 c", "D4 d", "E5 e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        OwnedMerchants owned;
        owned.left_out = {"Z9 z"}; // left out when the run started
        std::vector<std::string> rows;
        for (const char* id : {"A1", "B2", "C3", "D4", "E5"}) {
            owned.merchants.entries.push_back(
                {id, std::string(1, static_cast<char>(id[0] + 'a' - 'A')), provider, ""});
            rows.push_back(id);
        }
        ASSERT_TRUE(keep_rows_still_owned(conn, c.account, owned, rows));
        EXPECT_EQ(rows, c.rows_kept);
        EXPECT_EQ(owned.left_out, c.left_out);
        ASSERT_EQ(owned.merchants.entries.size(), c.rows_kept.size());
        EXPECT_EQ(owned.merchants.entries[0].cache_shopid, "A1");
    }

    // A failed look changes nothing.
    DbConnection none;
    OwnedMerchants owned;
    owned.merchants.entries = {{"A1", "a", provider, "s"}};
    std::vector<std::string> rows = {"A1"};
    EXPECT_FALSE(keep_rows_still_owned(none, pc::test::main_account_of(provider), owned, rows));
    EXPECT_EQ(rows, std::vector<std::string>{"A1"});
    EXPECT_TRUE(owned.left_out.empty());
}

} // namespace
