#include "core/gbk_text.h"
#include "core/login.h"
#include "core/merchant_cache.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

class LoginTest : public DatabaseTest {
  protected:
    LoginState state;

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        add_main("boss", md5_hex("secret"), gbk("服务商甲"));
        add_main("upper", "E10ADC3949BA59ABBE56E057F20F883E", "U"); // digest of 123456 in upper case
        add_sub("clerk", "pw", gbk("服务商甲"), {1, 0, 1, 0, 1}, gbk("小王"));
        add_sub("nobody", "pw0", gbk("服务商甲"), {0, 0, 0, 0, 0}, "n0");
        // Same name and password as a main account, in another case: must never be reached.
        add_sub("boss", "secret", "other", {1, 1, 1, 1, 1}, "sub-boss");
    }

    void add_main(const std::string& user, const std::string& digest, const std::string& name) {
        pc::test::insert_admin(conn, {.user = user, .passwd = digest, .name = name});
    }

    void add_sub(const std::string& user, const std::string& password, const std::string& provider,
                 PermissionFlags f, const std::string& nickname) {
        pc::test::insert_sub_account(conn, {.sub_user = user,
                                            .passwd = password,
                                            .cj_name = provider,
                                            .is_zhangdan = f.is_zhangdan,
                                            .is_shanghu = f.is_shanghu,
                                            .is_liushui = f.is_liushui,
                                            .is_peizhi = f.is_peizhi,
                                            .is_quanma = f.is_quanma,
                                            .nickname = nickname});
    }
};

} // namespace

TEST_F(LoginTest, MainAccountAccepted) {
    LoginOutcome outcome = check_login(conn, state, "boss", "secret");
    EXPECT_EQ(outcome.kind, LoginKind::main_account);
    EXPECT_EQ(state.is_main_account, 1);
    EXPECT_EQ(state.provider_name, gbk("服务商甲"));
    EXPECT_EQ(state.sub_user, "");
}

TEST_F(LoginTest, MainAccountRefusals) {
    // Stored digest in upper case: the server's case-blind comparison finds the row, the bytes refuse it.
    EXPECT_EQ(check_login(conn, state, "upper", "123456").kind, LoginKind::refused);
    EXPECT_EQ(state.is_main_account, 1);

    // The server matches "BOSS" to "boss"; the bytes differ, so refused, without the sub-account table
    // (which holds a "boss" with the same password).
    state = LoginState{};
    EXPECT_EQ(check_login(conn, state, "BOSS", "secret").kind, LoginKind::refused);
    EXPECT_EQ(state.is_main_account, 1);
    EXPECT_EQ(state.nickname, "");
    // Trailing blanks also match on the server.
    EXPECT_EQ(check_login(conn, state, "boss ", "secret").kind, LoginKind::refused);

    // A main account's name with a wrong password goes on to the sub-accounts and is refused there.
    EXPECT_EQ(check_login(conn, state, "boss", "wrong").kind, LoginKind::refused);
    EXPECT_EQ(state.is_main_account, 0);
}

// The server finds every login that differs from the typed name only in letter case or trailing
// blanks; the account is the first row of the typed bytes, wherever it stands among them.
TEST_F(LoginTest, MainAccountIsTheRowOfTheTypedBytes) {
    const std::string same = md5_hex("same");
    add_main("AMAIN", same, gbk("服务商乙")); // found first
    add_main("amain ", same, gbk("服务商丙"));
    add_main("amain", same, gbk("服务商甲"));
    add_main("amain", same, gbk("服务商丁")); // the same bytes again: the first stands
    struct Case {
        const char* typed;
        LoginKind kind;
        const char* provider;
    } cases[] = {
        {"amain", LoginKind::main_account, "服务商甲"},
        {"AMAIN", LoginKind::main_account, "服务商乙"},
        {"amain ", LoginKind::main_account, "服务商丙"},
        // Rows found, none of these bytes: refused without the sub-account table, the first row's
        // provider left as the attempt read it.
        {"Amain", LoginKind::refused, "服务商乙"},
    };
    for (const Case& c : cases) {
        state = LoginState{};
        const LoginOutcome outcome = check_login(conn, state, c.typed, "same");
        EXPECT_EQ(outcome.kind, c.kind) << c.typed;
        EXPECT_EQ(outcome.refusal, "") << c.typed;
        EXPECT_EQ(state.is_main_account, 1) << c.typed;
        EXPECT_EQ(state.provider_name, gbk(c.provider)) << c.typed;
        EXPECT_EQ(state.login_user, c.kind == LoginKind::refused ? "" : c.typed) << c.typed;
        EXPECT_EQ(state.row_mark, c.kind == LoginKind::refused ? "" : account_row_mark(same)) << c.typed;
    }
}

TEST_F(LoginTest, SubAccountAcceptedWithItsFlags) {
    LoginOutcome outcome = check_login(conn, state, "clerk", "pw");
    ASSERT_EQ(outcome.kind, LoginKind::sub_account);
    EXPECT_EQ(state.is_main_account, 0);
    EXPECT_EQ(state.sub_user, "clerk");
    EXPECT_EQ(state.nickname, gbk("小王"));
    EXPECT_EQ(state.provider_name, gbk("服务商甲"));
    EXPECT_EQ(outcome.flags.is_zhangdan, 1);
    EXPECT_EQ(outcome.flags.is_shanghu, 0);
    EXPECT_EQ(outcome.flags.is_liushui, 1);
    EXPECT_EQ(outcome.flags.is_peizhi, 0);
    EXPECT_EQ(outcome.flags.is_quanma, 1);
    EXPECT_EQ(state.flags.is_liushui, 1); // kept for the handlers that check the account themselves
    EXPECT_EQ(state.flags.is_shanghu, 0);

    EXPECT_EQ(check_login(conn, state, "nobody", "pw0").kind, LoginKind::sub_account);
}

TEST_F(LoginTest, SubAccountRefusalsTakeNothingFromTheRow) {
    // The row is found by its name; the password, letter case and blanks are compared here.
    for (const auto& [name, password] : std::vector<std::pair<std::string, std::string>>{{"clerk", "PW"},
                                                                                         {"CLERK", "pw"},
                                                                                         {"clerk ", "pw"},
                                                                                         {"clerk", "pw "},
                                                                                         {"clerk", "p"},
                                                                                         {"clerk", ""},
                                                                                         {"ghost", "x"}}) {
        EXPECT_EQ(check_login(conn, state, name, password).kind, LoginKind::refused)
            << name << "/" << password;
        EXPECT_EQ(state.sub_user, "");
        EXPECT_EQ(state.nickname, "");
        EXPECT_EQ(state.flags.is_zhangdan, 0);
    }
}

TEST_F(LoginTest, PasswordNeverPartOfTheSubAccountStatement) {
    EXPECT_EQ(sub_account_login_statement(conn, "o'b"),
              "SELECT * FROM zqv_shop_sub_admin WHERE sub_user = 'o\\'b'");
    // The statement is built from the name alone; the password is compared in the program.
    EXPECT_TRUE(same_secret("pw", "pw"));
    EXPECT_TRUE(same_secret("", ""));
    for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{
             {"pw", "PW"}, {"pw", "pw "}, {"pw", "p"}, {"", "x"}, {std::string("a\0b", 3), "a"}}) {
        EXPECT_FALSE(same_secret(typed, stored)) << typed;
    }
}

TEST_F(LoginTest, HostileTextsNeverChangeTheStatement) {
    add_sub("o'brien\\", "p'w\\", gbk("服务商甲"), {1, 1, 1, 1, 1}, "q");
    add_sub(gbk("张三"), gbk("密码"), gbk("服务商甲"), {1, 1, 1, 1, 1}, "z");
    const std::pair<std::string, std::string> refused[] = {
        {"' OR '1'='1", "' OR '1'='1"},    {"boss' -- ", "x"}, {"\xBF\x27 OR 1=1 -- ", "x"},
        {"clerk", "' OR sub_user='clerk"}, {"?", "?"}, // what a character GBK cannot hold arrives as
    };
    for (const auto& [name, password] : refused) {
        EXPECT_EQ(check_login(conn, state, name, password).kind, LoginKind::refused) << name;
    }
    EXPECT_EQ(check_login(conn, state, "o'brien\\", "p'w\\").kind, LoginKind::sub_account);
    EXPECT_EQ(check_login(conn, state, gbk("张三"), gbk("密码")).kind, LoginKind::sub_account);
}

TEST(LoginNoServer, RefusedWithoutConnection) {
    LoginState state;
    DbConnection none;
    const LoginOutcome outcome = check_login(none, state, "boss", "secret");
    EXPECT_EQ(outcome.kind, LoginKind::refused);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(state.is_main_account, 0);
}

TEST_F(DatabaseTest, MerchantCacheFollowsTheRoleFilter) {
    ASSERT_TRUE(db_execute(conn,
                           "INSERT INTO zqv_shop_member (shopid, shopname, cj_name, sub_admin) VALUES "
                           "('1','a','p',''),('2','b','p','s1'),('3','c','q','s1'),('4',NULL,'p','')") ||
                db_execute(conn, "INSERT INTO zqv_shop_member (shopid, shopname, cj_name, sub_admin) VALUES "
                                 "('1','a','p',''),('2','b','p','s1'),('3','c','q','s1'),('4','','p','')"));
    LoginState main_account;
    main_account.is_main_account = 1;
    main_account.provider_name = "p";
    EXPECT_EQ(merchant_list_statement(conn, main_account),
              "SELECT * FROM zqv_shop_member where cj_name = 'p'");
    using Entries = std::vector<MerchantCacheEntry>;
    MerchantCache cache;
    EXPECT_TRUE(load_merchant_cache(conn, main_account, cache));
    // Each field of a row in its own place of the row's entry.
    EXPECT_EQ(cache.entries, (Entries{{"1", "a", "p", ""}, {"2", "b", "p", "s1"}, {"4", "", "p", ""}}));

    LoginState sub;
    sub.sub_user = "s1";
    sub.provider_name = "p";
    EXPECT_EQ(merchant_list_statement(conn, sub),
              "SELECT * FROM zqv_shop_member where sub_admin = 's1' AND cj_name = 'p'");
    // Not the merchant that provider q gave to a sub-account of the same name.
    load_merchant_cache(conn, sub, cache);
    EXPECT_EQ(cache.entries, (Entries{{"2", "b", "p", "s1"}}));

    LoginState empty;
    empty.is_main_account = 1;
    empty.provider_name = "nobody";
    EXPECT_TRUE(load_merchant_cache(conn, empty, cache));
    EXPECT_TRUE(cache.entries.empty());

    // A failed read empties the cache and says so.
    DbConnection none;
    cache.entries = {{"x", "y", "p", ""}};
    EXPECT_FALSE(load_merchant_cache(none, main_account, cache));
    EXPECT_TRUE(cache.entries.empty());
    cache.entries = {{"x", "y", "p", ""}};
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE zqv_shop_member TO away"));
    const bool read = load_merchant_cache(conn, main_account, cache);
    ASSERT_TRUE(db_execute(conn, "RENAME TABLE away TO zqv_shop_member"));
    EXPECT_FALSE(read);
    EXPECT_TRUE(cache.entries.empty());
}
