/*
 * Tests the staff admin helpers: the exact SQL for the workid lookup and the insert, the order in
 * which empty boxes are refused, the password digest and the credentials message, and, against the
 * database, when a workid counts as taken and which merchant an insert may reach. The insert
 * selects from the merchant table, so a row is written only when the account owns that shop, and
 * the stored password is the digest, never the typed text.
 */
#include "admin/staff.h"
#include "core/gbk_text.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

class StaffTest : public DatabaseTest {};

} // namespace

TEST_F(StaffTest, StatementsExactly) {
    // Both values are backslash-escaped inside their quotes.
    EXPECT_EQ(staff_number_statement(conn, "A'1", "0'7"),
              "select workid from zqv_shop_sub_member where shopid = 'A\\'1' and workid = '0\\'7'");
    StaffRow entry{"007", gbk("小王"), "pw", "A1", gbk("一号店")};
    // The passwd value equals staff_password_digest("pw"), so the typed password never appears in
    // the statement. The insert takes its one row from zqv_shop_member, so it writes nothing
    // unless shop A1 belongs to provider p byte for byte.
    EXPECT_EQ(staff_insert_statement(conn, pc::test::main_account_of("p"), entry),
              gbk("insert into zqv_shop_sub_member (passwd,name,shopid,shopname,workid) select "
                  "'8f455db12bc0344f63fdd22900915534','小王','A1','一号店','007' from zqv_shop_member where "
                  "shopid = 'A1' and cj_name = 'p' AND HEX(cj_name) = HEX('p')"));
    entry = {"0'7", "o'k", "pw", "A'1", "n'"};
    // For a sub-account the where clause also requires sub_admin, checked through HEX as well as
    // =, alongside the provider; every quote is escaped.
    EXPECT_EQ(staff_insert_statement(conn, pc::test::sub_account_of("p'", "s'"), entry),
              "insert into zqv_shop_sub_member (passwd,name,shopid,shopname,workid) select "
              "'8f455db12bc0344f63fdd22900915534','o\\'k','A\\'1','n\\'','0\\'7' from zqv_shop_member where "
              "shopid = 'A\\'1' and sub_admin = 's\\'' AND HEX(sub_admin) = HEX('s\\'') AND cj_name = 'p\\'' "
              "AND HEX(cj_name) = HEX('p\\'')");
}

TEST(StaffLogic, EmptyBoxesAreNamed) {
    struct Case {
        StaffRow entry;
        const char* refusal; // "" for none
    };
    // The fields are checked as number, name, password, and the first empty one gives the refusal;
    // only truly empty strings count, not blanks.
    const Case cases[] = {
        {{"", "", "", "A1", "n"}, "员工编号不能为空！"},
        {{"7", "", "", "A1", "n"}, "员工姓名不能为空！"},
        {{"7", "x", "", "A1", "n"}, "登录密码不能为空！"},
        {{" ", " ", " ", "A1", "n"}, ""}, // blanks are what was typed
        {{"7", "x", "pw", "", ""}, ""},   // the merchant is checked elsewhere
    };
    for (const Case& c : cases) {
        const auto refusal = first_missing_staff_field(c.entry);
        // An empty expected text stands for no refusal, which is why the result is compared
        // through value_or("").
        EXPECT_EQ(refusal.value_or(""), *c.refusal == '\0' ? "" : gbk(c.refusal)) << c.refusal;
    }
}

TEST(StaffLogic, DigestAndCredentials) {
    // Even an empty password gets a digest, and that is what an insert with an empty password
    // stores.
    EXPECT_EQ(staff_password_digest(""), "d47674ac2c7e54972b55dccb0338e717");
    EXPECT_EQ(staff_password_digest("pw"), "8f455db12bc0344f63fdd22900915534");
    // Lines are joined with CR LF, and empty fields still keep their labels.
    EXPECT_EQ(staff_credentials_text("7", gbk("小王"), "pw"),
              gbk("新增成功！\r\n员工编号：7\r\n员工姓名：小王\r\n员工密码：pw"));
    EXPECT_EQ(staff_credentials_text("", "", ""),
              gbk("新增成功！\r\n员工编号：\r\n员工姓名：\r\n员工密码："));
}

TEST_F(StaffTest, TakenIsWhatTheServerFinds) {
    // Seeds workids 101, 2, 007 and ab under A1 and 5 under B2.
    for (const auto& [shopid, workid] : {std::pair{"A1", "101"}, std::pair{"B2", "5"}, std::pair{"A1", "2"},
                                         std::pair{"A1", "007"}, std::pair{"A1", "ab"}}) {
        pc::test::insert_staff(conn, {.shopid = shopid, .workid = workid});
    }
    struct Case {
        const char* shopid;
        const char* workid;
        bool taken;
    };
    // The answers follow the server's string comparison: trailing blanks and letter case are
    // ignored, while 007 and 7 differ, and workid 5 is taken only under B2.
    const Case cases[] = {
        {"A1", "101", true}, {"A1", "101 ", true}, // trailing blanks do not count for the server
        {"A1", "AB", true},  {"A1", "007", true},  {"A1", "7", false}, // texts, not numbers
        {"A1", "5", false},  {"B2", "5", true},    {"C3", "101", false},
        {"A1", "", false},   {"a1", "2", true}, // the shop id compares the same way
    };
    for (const Case& c : cases) {
        EXPECT_EQ(staff_number_taken(conn, c.shopid, c.workid), std::optional<bool>(c.taken))
            << c.shopid << "/" << c.workid;
    }
    DbConnection none;
    // nullopt on a closed connection lets callers tell a failure from a free number.
    EXPECT_FALSE(staff_number_taken(none, "A1", "101").has_value());
}

// A staff login goes only to a merchant of the account, its names byte for byte: not to one that has
// gone to a provider (or sub-account) the server's comparison cannot tell from it.
TEST_F(StaffTest, InsertStoresTheDigestForTheAccountsMerchantOnly) {
    // T1's provider and T2's sub-account differ from A1's only in letter case.
    pc::test::insert_merchant(conn, {.shopid = "A1", .cj_name = "p", .sub_admin = "s"});
    pc::test::insert_merchant(conn, {.shopid = "T1", .cj_name = "P"});
    pc::test::insert_merchant(conn, {.shopid = "T2", .cj_name = "p", .sub_admin = "S"});
    const LoginState p = pc::test::main_account_of("p");
    const LoginState s = pc::test::sub_account_of("p", "s");
    // An empty password is accepted; the stored passwd is the digest of the empty text, and o'k
    // keeps its quote.
    ASSERT_EQ(insert_staff(conn, p, {"7", "o'k", "", "A1", gbk("一号店")}), StaffInsert::added);
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', passwd, name, shopname) FROM zqv_shop_sub_member WHERE shopid = "
                     "'A1' AND workid = '7'"),
              gbk("d47674ac2c7e54972b55dccb0338e717|o'k|一号店"));
    EXPECT_EQ(insert_staff(conn, s, {"8", "x", "", "A1", "n"}), StaffInsert::added);
    // T1 belongs to P, not p, and T2 to S, not s, so the byte-for-byte HEX checks refuse both.
    EXPECT_EQ(insert_staff(conn, p, {"9", "x", "", "T1", "n"}), StaffInsert::not_own);
    EXPECT_EQ(insert_staff(conn, s, {"9", "x", "", "T2", "n"}), StaffInsert::not_own);
    // An empty shop id matches no merchant of p.
    EXPECT_EQ(insert_staff(conn, p, {"9", "x", "", "", "n"}), StaffInsert::not_own);
    // Only the two rows that were added exist afterwards.
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(CONCAT(shopid, '=', workid) ORDER BY workid) FROM "
                     "zqv_shop_sub_member"),
              "A1=7,A1=8");
    DbConnection none;
    EXPECT_EQ(insert_staff(none, p, {"8", "x", "", "A1", "n"}), StaffInsert::failed);
}
