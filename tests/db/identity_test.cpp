// Every action reaches exactly the row meant: two logins of one provider, two providers whose names
// the server cannot tell apart (letter case, trailing blanks), a second provider with a key that a cut
// text would reach. Each action is checked by the rows it removed and added across the tables.
#include "admin/staff.h"
#include "admin/sub_accounts.h"
#include "core/gbk_text.h"
#include "core/login.h"
#include "core/own_account.h"
#include "test_database.h"
#include "test_rows.h"

#include <functional>
#include <set>

using namespace pc;
using pc::test::DatabaseTest;

namespace {

using Rows = std::set<std::string>;

// Sixty blanks. "0123" + pad60 + "X" is longer than the sub-account key column, so a session that
// cuts values stores "0123" followed by blanks, which the server matches to Other's key "0123".
const std::string pad60(60, ' ');

// Each case of the first test reloads the same rows, so no case depends on what an earlier case
// changed.
class IdentityTest : public DatabaseTest {
  protected:
    // Empties the four tables first, then builds the collisions the cases need: Acme with two
    // logins (boss1, boss2), Twin and TWIN differing only in case, Pad and "Pad " differing by a
    // trailing blank, and Other owning the sub-account key "0123".
    void load_fixture() {
        for (const char* table :
             {"zqv_admin_member", "zqv_shop_sub_admin", "zqv_shop_member", "zqv_shop_sub_member"}) {
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
        using namespace pc::test;
        // Login and plain password pairs. The password is stored through md5_hex, and main_names
        // gives the provider by the same index, so both arrays must stay the same length.
        const std::pair<const char*, const char*> mains[] = {{"boss1", "s1"}, {"boss2", "s2"}, {"lee", "t1"},
                                                             {"lee2", "t2"},  {"pad", "p1"},   {"pad2", "p2"},
                                                             {"q", "q1"}};
        const char* const main_names[] = {"Acme", "Acme", "Twin", "TWIN", "Pad", "Pad ", "Other"};
        for (std::size_t i = 0; i < std::size(mains); ++i) {
            insert_admin(conn,
                         {.user = mains[i].first, .passwd = md5_hex(mains[i].second), .name = main_names[i]});
        }
        insert_sub_account(
            conn, {.sub_user = "clerk", .passwd = "pw", .time = "t", .cj_name = "Acme", .nickname = "c"});
        insert_sub_account(
            conn,
            {.sub_user = "twinclerk", .passwd = "pw", .time = "t", .cj_name = "TWIN", .nickname = "tc"});
        // The password "theirs" must survive the cut-name add, or the dump would show this row as
        // removed and added.
        insert_sub_account(
            conn, {.sub_user = "0123", .passwd = "theirs", .time = "t", .cj_name = "Other", .nickname = "o"});
        insert_merchant(conn, {.shopid = "A1", .shopname = "a", .cj_name = "Acme", .sub_admin = "clerk"});
        insert_merchant(conn, {.shopid = "O1", .shopname = "a", .cj_name = "Other"});
        // "Solo " with a trailing blank and no sub_admin, so no sub-account of Solo owns it.
        insert_merchant(conn, {.shopid = "X1", .shopname = "x", .cj_name = "Solo "});
        // A provider whose name only rows of nobody's account hold with a trailing blank.
        insert_admin(conn, {.user = "solo", .passwd = md5_hex("so"), .name = "Solo"});
        // A1 already holds staff numbers 101 and ab, so "101 " and "AB" are found as taken by the
        // server's comparison, while 7 exists only on O1.
        pc::test::insert_staff(conn, {.name = "n", .shopid = "A1", .shopname = "a", .workid = "101"});
        pc::test::insert_staff(conn, {.name = "n", .shopid = "A1", .shopname = "a", .workid = "ab"});
        pc::test::insert_staff(conn, {.name = "n", .shopid = "O1", .shopname = "a", .workid = "7"});
    }

    // Every row of the four tables as one text each (texts bracketed, so trailing blanks show).
    Rows dump() {
        Rows rows;
        // Each row becomes one text tagged with its table, so rows of different tables cannot
        // collide in the set. The expected texts end in "|" because re_passwd is an empty string;
        // a NULL would be skipped by CONCAT_WS. Identical rows collapse into one entry.
        const std::pair<const char*, const char*> tables[] = {
            {"zqv_admin_member", "CONCAT_WS('|', 'admin', user, passwd, CONCAT('[', name, ']'), re_passwd)"},
            {"zqv_shop_sub_admin", "CONCAT_WS('|', 'sub', CONCAT('[', sub_user, ']'), passwd, cj_name, "
                                   "is_zhangdan, is_quanma, nickname)"},
            {"zqv_shop_member", "CONCAT_WS('|', 'shop', shopid, cj_name, sub_admin)"},
            {"zqv_shop_sub_member",
             "CONCAT_WS('|', 'staff', shopid, CONCAT('[', workid, ']'), name, passwd)"},
        };
        for (const auto& [table, row] : tables) {
            RecordSet rs = db_query(conn, std::string("SELECT ") + row + " FROM " + table);
            EXPECT_TRUE(rs) << table;
            // Field 0 is the whole CONCAT_WS text. The cursor advances once per counted row.
            for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
                std::string text;
                db_read_field(rs, 0, text);
                rows.insert(text);
                db_next_row(rs);
            }
        }
        return rows;
    }

    // Set difference: minus(before, after) gives the removed rows and minus(after, before) the
    // added ones, so a changed row shows once in each.
    static Rows minus(const Rows& a, const Rows& b) {
        Rows out;
        for (const std::string& r : a) {
            if (b.count(r) == 0) {
                out.insert(r);
            }
        }
        return out;
    }

    // A connection whose session cuts long values, as a server without strict mode would.
    DbConnection loose_connection() {
        // Opens a second connection from params, so the session mode set below never reaches conn.
        DbConnection loose = db_connect(params);
        EXPECT_TRUE(db_use_gbk(loose));
        // Without STRICT_TRANS_TABLES the server cuts an over-long value with a warning instead of
        // refusing the statement.
        EXPECT_TRUE(db_execute(loose, "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'"));
        return loose;
    }

    static SubAccountRow sub_row(const std::string& name, const std::string& provider) {
        // Flags {1,0,0,0,1} make is_zhangdan and is_quanma 1. The saved clerk row therefore dumps
        // as "sub|[clerk]|new|Acme|1|1|n".
        return SubAccountRow{name, "new", "t", provider, {1, 0, 0, 0, 1}, "n"};
    }
};

TEST_F(IdentityTest, EachActionChangesExactlyItsRows) {
    // The refusal text expected whenever a provider name cannot be told apart from another on the
    // server.
    const std::string refused_twin = provider_name_shared_text();
    // Each call uses a fresh LoginState. An empty refusal means an ordinary success or refusal,
    // not the shared-name one.
    auto login = [&](const char* name, const char* password, LoginKind kind, const std::string& refusal) {
        LoginState state;
        const LoginOutcome outcome = check_login(conn, state, name, password);
        EXPECT_EQ(outcome.kind, kind) << name;
        EXPECT_EQ(outcome.refusal, refusal) << name;
    };
    struct Case {
        const char* action;
        std::function<void()> run;
        // Both sets default to empty, so login and lookup-only cases also assert that no row
        // changed anywhere.
        Rows removed = {};
        Rows added = {};
    };
    const Case cases[] = {
        {"log in as one of two logins of a provider",
         [&] { login("boss1", "s1", LoginKind::main_account, ""); }},
        {"log in as a provider whose name another has in other letter case",
         [&] { login("lee", "t1", LoginKind::refused, refused_twin); }},
        {"log in as a sub-account of such a provider",
         [&] { login("twinclerk", "pw", LoginKind::refused, refused_twin); }},
        {"log in as a provider whose name another has with a trailing blank",
         [&] { login("pad2", "p2", LoginKind::refused, refused_twin); }},
        {"log in as a provider whose name only merchants of nobody's hold with a trailing blank",
         [&] { login("solo", "so", LoginKind::refused, refused_twin); }},
        {"log in as the second provider", [&] { login("q", "q1", LoginKind::main_account, ""); }},
        {"log in with a wrong password of such a provider: the ordinary refusal",
         [&] { login("lee", "wrong", LoginKind::refused, ""); }},
        {"change the password of boss1, beside boss2 of the same provider",
         [&] {
             // Asking for boss1's digest with s2, the password of boss2 of the same provider,
             // yields the empty text.
             EXPECT_EQ(stored_password_digest(conn, "boss1", "Acme", "s2"), "");
             // An empty optional means the store succeeded. Only boss1's row changes; boss2's row
             // is not in the expected sets.
             EXPECT_FALSE(store_own_password(conn, "boss1", "Acme", md5_hex("s1"), "new").has_value());
         },
         {"admin|boss1|" + md5_hex("s1") + "|[Acme]|"},
         {"admin|boss1|" + md5_hex("new") + "|[Acme]|"}},
        {"change the password of lee of Twin (TWIN beside): its row only",
         [&] { EXPECT_FALSE(store_own_password(conn, "lee", "Twin", md5_hex("t1"), "new").has_value()); },
         {"admin|lee|" + md5_hex("t1") + "|[Twin]|"},
         {"admin|lee|" + md5_hex("new") + "|[Twin]|"}},
        {"add sub-account CLERK while Acme has clerk, and 'clerk ' too",
         [&] {
             // CLERK and "clerk " match clerk on the server, and TwinClerk matches another
             // provider's twinclerk, so the add lookup across providers finds each one and the
             // check gives the taken message.
             for (const char* name : {"CLERK", "clerk ", "TwinClerk"}) {
                 const auto found = sub_account_in_the_way(conn, SubAccountWindowMode::add, name);
                 ASSERT_TRUE(found.has_value());
                 EXPECT_EQ(check_sub_account(name, "pw", *found).value_or(""),
                           gbk("系统已存在此登录名，请换一个"))
                     << name;
             }
         }},
        {"edit sub-account twinclerk from Acme: another provider's row is not reached",
         [&] {
             // twinclerk belongs to TWIN, so an edit claiming Acme reaches no row and reports
             // gone.
             EXPECT_EQ(save_sub_account(conn, SubAccountWindowMode::edit, sub_row("twinclerk", "Acme")),
                       SubAccountSave::gone);
         }},
        {"edit sub-account clerk after another console deleted it",
         [&] {
             // Deleted on conn before the edit. That deletion is the only change expected: the
             // edit reports gone and does not recreate the row.
             ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_sub_admin WHERE sub_user = 'clerk'"));
             EXPECT_EQ(save_sub_account(conn, SubAccountWindowMode::edit, sub_row("clerk", "Acme")),
                       SubAccountSave::gone);
         },
         {"sub|[clerk]|pw|Acme|0|0|c"}},
        {"edit sub-account clerk of Acme",
         [&] {
             EXPECT_EQ(save_sub_account(conn, SubAccountWindowMode::edit, sub_row("clerk", "Acme")),
                       SubAccountSave::saved);
         },
         {"sub|[clerk]|pw|Acme|0|0|c"},
         {"sub|[clerk]|new|Acme|1|1|n"}},
        {"without strict mode a padded name is cut into Other's key 0123, which the add never replaces",
         [&] {
             // The cut name lands on "0123", so the add reports name_taken and adds nothing;
             // Other's row keeps its password.
             DbConnection loose = loose_connection();
             EXPECT_EQ(
                 save_sub_account(loose, SubAccountWindowMode::add, sub_row("0123" + pad60 + "X", "Acme")),
                 SubAccountSave::name_taken);
         }},
        {"the console's strict session refuses the padded name",
         [&] {
             DbConnection loose = loose_connection();
             ASSERT_TRUE(db_use_strict_mode(loose));
             const std::string name = "0123" + pad60 + "X";
             // In strict mode the lookup finds nothing in the way, and both inserts fail outright.
             // The second insert runs on conn, which must already be strict for this expectation
             // to hold.
             EXPECT_EQ(sub_account_in_the_way(loose, SubAccountWindowMode::add, name), "");
             EXPECT_EQ(save_sub_account(loose, SubAccountWindowMode::add, sub_row(name, "Acme")),
                       SubAccountSave::failed);
             EXPECT_EQ(save_sub_account(conn, SubAccountWindowMode::add, sub_row(name, "Acme")),
                       SubAccountSave::failed);
         }},
        {"staff numbers 101 and AB are taken by 101 and ab; 7 is free on A1",
         [&] {
             // "101 " and "AB" are taken only through the server's blank- and case-blind
             // comparison; "101" is taken by exact bytes.
             for (const char* workid : {"101 ", "AB", "101"}) {
                 EXPECT_EQ(staff_number_taken(conn, "A1", workid), true) << workid;
             }
             EXPECT_EQ(staff_number_taken(conn, "A1", "7"), false);
             // One staff row is added, with its password stored as md5_hex("pw").
             EXPECT_EQ(
                 insert_staff(conn, pc::test::main_account_of("Acme"), StaffRow{"7", "m", "pw", "A1", "a"}),
                 StaffInsert::added);
         },
         {},
         {"staff|A1|[7]|m|" + md5_hex("pw")}},
        {"a staff number padded past its column on a strict session",
         [&] {
             DbConnection loose = loose_connection();
             ASSERT_TRUE(db_use_strict_mode(loose));
             // Staff number of 33 characters ("0123", 28 blanks, "X"); the strict session refuses
             // it and no row changes.
             EXPECT_EQ(insert_staff(loose, pc::test::main_account_of("Acme"),
                                    StaffRow{"0123" + std::string(28, ' ') + "X", "m", "pw", "A1", "a"}),
                       StaffInsert::failed);
         }},
    };
    // SCOPED_TRACE puts the action text on every failure. Each case runs against a fresh fixture,
    // and its whole effect is judged by the before and after dumps.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        load_fixture();
        const Rows before = dump();
        c.run();
        const Rows after = dump();
        EXPECT_EQ(minus(before, after), c.removed);
        EXPECT_EQ(minus(after, before), c.added);
    }
}

// The sub-account lookup that runs across providers fetches the key alone: no password of another
// provider comes back to the console.
TEST_F(IdentityTest, SubAccountLookupFetchesOnlyTheKey) {
    load_fixture();
    // The cross-provider lookup returns one row with exactly one readable field, the key; neither
    // a second field nor a column named passwd can be read.
    RecordSet rs = db_query(conn, sub_account_lookup_statement(conn, "0123"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(db_row_count(rs), 1);
    std::string value;
    EXPECT_TRUE(db_read_field(rs, 0, value));
    EXPECT_EQ(value, "0123");
    EXPECT_FALSE(db_read_field(rs, 1, value));
    EXPECT_FALSE(db_read_field(rs, "passwd", value));
}

} // namespace
