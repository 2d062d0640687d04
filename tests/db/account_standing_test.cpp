/*
 * Checks, against a test database, whether a console login still stands: the statement that reads
 * the account's own row, the standing of main and sub-accounts for each page, refusal while a
 * provider twin exists, and whether the bills merchant is still the account's. SetUp gives
 * provider p the main account u (password x), the sub-account s (password pw, two rights set) and
 * the merchants A1 (assigned to s) and B2, and gives provider q the merchant Q1, named like A1 and
 * also assigned to s. main_login and sub_login build the state a login would have kept, with the
 * row mark of the password the row held then.
 */
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "reporting/bills.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;
using pc::test::main_account_of;
using pc::test::sub_account_of;

namespace {

class AccountStandingTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        using namespace pc::test;
        insert_admin(conn, {.user = "u", .passwd = "x", .name = "p"});
        insert_sub_account(
            conn, {.sub_user = "s", .passwd = "pw", .cj_name = "p", .is_zhangdan = 1, .is_quanma = 1});
        insert_merchant(conn, {.shopid = "A1", .shopname = "one", .cj_name = "p", .sub_admin = "s"});
        insert_merchant(conn, {.shopid = "B2", .shopname = "two", .cj_name = "p"});
        insert_merchant(conn, {.shopid = "Q1", .shopname = "one", .cj_name = "q", .sub_admin = "s"});
    }

    // The login of u, whose row held `passwd` then.
    static LoginState main_login(const std::string& user, const std::string& passwd = "x") {
        LoginState state = main_account_of("p");
        state.login_user = user;
        // A passwd other than the row's plays a password changed since the login, or the digest of
        // another account's row.
        state.row_mark = account_row_mark(passwd);
        return state;
    }

    static LoginState sub_login(const std::string& sub_user, PermissionFlags flags,
                                const std::string& passwd = "pw") {
        LoginState state = sub_account_of("p", sub_user);
        // The rights as the login saw them; the row's rights may have changed since.
        state.flags = flags;
        state.row_mark = account_row_mark(passwd);
        return state;
    }
};

TEST_F(AccountStandingTest, StatementsReadOnlyTheAccountsOwnRow) {
    // The quote in the name is escaped with a backslash, and the row is matched by both the
    // account name and the provider name.
    EXPECT_EQ(account_row_statement(conn, main_login("u'1")),
              "SELECT user, name, passwd FROM zqv_admin_member WHERE user = 'u\\'1' AND name = 'p'");
    EXPECT_EQ(account_row_statement(conn, sub_login("s", {})),
              "SELECT sub_user, cj_name, is_zhangdan, is_shanghu, is_liushui, is_peizhi, is_quanma, passwd "
              "FROM zqv_shop_sub_admin WHERE sub_user = 's' AND cj_name = 'p'");
}

// The login's rights first, then the row as it stands: gone, a twin under the server's comparison,
// another row under the account's names (its password changed, or re-created with another), a right
// closed since, or a lookup that failed.
TEST_F(AccountStandingTest, StandingOfEachAccountAndPage) {
    // These flags differ from s's row only in the second right, which is open here but cleared in
    // the row, so a page behind it shows as changed; a page whose right was already 0 at login
    // gives no_right before the row's rights matter.
    const PermissionFlags at_login{1, 1, 0, 0, 1};
    struct Case {
        const char* name;
        LoginState state;
        ConsolePage page;
        AccountStanding expected;
    } cases[] = {
        {"main account", main_login("u"), ConsolePage::permissions, AccountStanding::allowed},
        {"main account whose login row is gone", main_login("v"), ConsolePage::bills,
         AccountStanding::changed},
        {"main account typed in other letter case", main_login("U"), ConsolePage::bills,
         AccountStanding::changed},
        {"sub-account, right still open", sub_login("s", at_login), ConsolePage::bills,
         AccountStanding::allowed},
        {"sub-account, right closed since the login", sub_login("s", at_login), ConsolePage::merchants,
         AccountStanding::changed},
        {"sub-account, right closed at the login", sub_login("s", at_login), ConsolePage::flow_stats,
         AccountStanding::no_right},
        {"sub-account, provider-wide page", sub_login("s", at_login), ConsolePage::permissions,
         AccountStanding::no_right},
        {"sub-account gone", sub_login("gone", at_login), ConsolePage::bills, AccountStanding::changed},
        {"sub-account twin with trailing blank", sub_login("s ", at_login), ConsolePage::bills,
         AccountStanding::changed},
        {"main account whose password was changed elsewhere", main_login("u", "old"), ConsolePage::bills,
         AccountStanding::replaced},
        {"sub-account whose password was changed elsewhere", sub_login("s", at_login, "old"),
         ConsolePage::bills, AccountStanding::replaced},
        {"main account's digest of another account's row", main_login("u", "pw"), ConsolePage::bills,
         AccountStanding::replaced},
    };
    // Each failing case is named in the message.
    for (const Case& c : cases) {
        EXPECT_EQ(account_standing(conn, c.state, c.page), c.expected) << c.name;
    }
    // A connection never opened makes the lookup fail, which shows as failed rather than changed.
    DbConnection none;
    EXPECT_EQ(account_standing(none, main_login("u"), ConsolePage::bills), AccountStanding::failed);
    // With the sub-account table renamed the sub-account's lookup fails; the table is renamed back
    // before the expectation is checked, so it is restored whatever the standing turned out to be.
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE zqv_shop_sub_admin TO away"));
    const AccountStanding unreadable = account_standing(conn, sub_login("s", at_login), ConsolePage::bills);
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE away TO zqv_shop_sub_admin"));
    EXPECT_EQ(unreadable, AccountStanding::failed);
}

// A provider whose name differs from the account's only in letter case or trailing blanks, created
// after the login (as a providers' account or only as the owner of rows): every account of the
// provider is refused while it stands.
TEST_F(AccountStandingTest, ProviderTwinCreatedAfterTheLogin) {
    // One twin by letter case as a providers' account ('P'), one by a trailing blank as the owner
    // of a merchant row ('p ').
    for (const char* twin_row :
         {"INSERT INTO zqv_admin_member (user, passwd, name) VALUES ('w', 'x', 'P')",
          "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES ('T1', 'one', 'p ')"}) {
        // Failures are tagged with the row that caused them.
        SCOPED_TRACE(twin_row);
        ASSERT_TRUE(db_execute(conn, twin_row));
        // Both the main account and a sub-account with the needed right are refused while the twin
        // stands, whatever the page.
        EXPECT_EQ(account_standing(conn, main_login("u"), ConsolePage::merchants),
                  AccountStanding::name_shared);
        EXPECT_EQ(account_standing(conn, sub_login("s", {1, 0, 0, 0, 0}), ConsolePage::bills),
                  AccountStanding::name_shared);
        // Both deletes run on each pass; the one whose row was not inserted removes nothing.
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_admin_member WHERE user = 'w'"));
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_member WHERE shopid = 'T1'"));
        // With the twin gone the same login is allowed again, so the refusal lasts only while the
        // twin exists.
        EXPECT_EQ(account_standing(conn, main_login("u"), ConsolePage::merchants), AccountStanding::allowed);
    }
}

// The bills run's merchant: the account's (and for a sub-account, assigned to it) by its shop id,
// byte for byte, never another provider's of the same name.
TEST_F(AccountStandingTest, BillsMerchantStillOwned) {
    struct Case {
        LoginState state;
        const char* shopid;
        bool owned;
    } cases[] = {
        {main_login("u"), "A1", true},     {main_login("u"), "B2", true},
        {main_login("u"), "Q1", false},    {main_login("u"), "a1", false},
        {main_login("u"), "A1 ", false},   {sub_login("s", {}), "A1", true},
        {sub_login("s", {}), "B2", false}, {sub_login("s", {}), "Q1", false},
    };
    for (const Case& c : cases) {
        // A value is given whenever the lookup ran; it says whether the merchant is still owned.
        EXPECT_EQ(bills_merchant_still_owned(conn, c.state, c.shopid), std::optional<bool>(c.owned))
            << c.shopid;
    }
    DbConnection none;
    // When the lookup cannot run there is no answer at all, rather than false.
    EXPECT_FALSE(bills_merchant_still_owned(none, main_login("u"), "A1").has_value());
}

} // namespace
