#include "core/gbk_text.h"
#include "core/own_account.h"
#include "core/record_file.h"
#include "core/refund_password.h"
#include "test_database.h"
#include "test_rows.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace pc;
using pc::test::DatabaseTest;

namespace {

class OwnAccountTest : public DatabaseTest {};

TEST(OwnAccountTexts, PasswordChangeRefusals) {
    const std::string stored = md5_hex("secret");
    const std::string blank = gbk("　"); // full-width space
    struct Case {
        std::string old_password, new_password, confirmation;
        const char* refusal; // "" for none
    };
    const Case cases[] = {
        {"secret", "n", "n", ""},
        {"secret ", "n", "n", "原密码错误！"}, // the lookup trims, the check does not
        {blank + "secret", "n", "n", "原密码错误！"},
        {"Secret", "n", "n", "原密码错误！"},
        {"secret", "", "", "密码不能设置为空文本"},
        {"wrong", "", "x", "原密码错误！"},
        {"secret", "n", "m", "两次输入密码不一致"},
        {"secret", " n ", " n ", ""},
        {"secret", " n", "n", "两次输入密码不一致"},
        {"secret", "  ", "  ", ""}, // blanks only are not empty
    };
    for (const Case& c : cases) {
        auto refusal = password_change_refusal(c.old_password, stored, c.new_password, c.confirmation);
        EXPECT_EQ(refusal.value_or(""), std::string(c.refusal).empty() ? "" : gbk(c.refusal))
            << "'" << c.old_password << "' '" << c.new_password << "' '" << c.confirmation << "'";
    }
    // No row found: nothing matches.
    EXPECT_EQ(password_change_refusal("", "", "n", "n").value_or(""), gbk("原密码错误！"));
}

TEST(OwnAccountTexts, RefundDigitsAreSixFromOneToNine) {
    std::mt19937 generator(12345);
    int seen[10] = {};
    for (int i = 0; i < 2000; ++i) {
        const std::string digits = generate_refund_digits(generator);
        ASSERT_EQ(digits.size(), 6u);
        for (char d : digits) {
            ASSERT_TRUE(d >= '1' && d <= '9') << digits;
            ++seen[d - '0'];
        }
    }
    for (int d = 1; d <= 9; ++d) {
        EXPECT_GT(seen[d], 0) << d;
    }
    std::mt19937 seeded = seeded_refund_generator();
    EXPECT_EQ(generate_refund_digits(seeded).size(), 6u);
}

TEST(OwnAccountTexts, RefundFileTextAndPath) {
    const std::string text = refund_file_text("123456");
    EXPECT_EQ(text.size(), 22u);
    EXPECT_EQ(text, gbk("您的退款密码是：") + "123456");

    const std::pair<std::string, std::string> paths[] = {
        {"", ""},
        {"/home/u/退款", "/home/u/退款.txt"},
        {"/home/u/退款.txt", "/home/u/退款.txt"},
        {"/home/u/退款.TXT", "/home/u/退款.TXT.txt"},
        {"/home/u/a.txt/b.txt", "/home/u/a.txt/b.txt"},
        {"/home/u/a.txt.txt", "/home/u/a.txt.txt"},
        {".txt", ".txt"},
        {"txt", "txt.txt"},
        {"D:\\备份\\退款", "D:\\备份\\退款.txt"},
    };
    for (const auto& [chosen, written] : paths) {
        EXPECT_EQ(refund_file_path(chosen), written) << chosen;
    }
}

TEST(OwnAccountTexts, FileWrittenWholeForItsOwnerOnly) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("own_account_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    const fs::path fresh = folder / "new.txt";
    ASSERT_TRUE(file_write_all(fresh.string(), refund_file_text("123456")));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A file already there, longer and readable by everyone, is replaced whole and closed to others.
    const fs::path existing = folder / "r.txt";
    std::ofstream(existing, std::ios::binary) << "a much longer text than the next";
    fs::permissions(existing, fs::perms::all);
    ASSERT_TRUE(file_write_all(existing.string(), refund_file_text("987654")));
    EXPECT_EQ(read(existing), gbk("您的退款密码是：") + "987654");
    EXPECT_EQ(fs::status(existing).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Failures say so and leave nothing behind: a missing folder, a folder in the file's place.
    EXPECT_FALSE(file_write_all((folder / "missing" / "r.txt").string(), "x"));
    fs::create_directory(folder / "taken.txt");
    EXPECT_FALSE(file_write_all((folder / "taken.txt").string(), "x"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    fs::remove_all(folder);
}

TEST_F(OwnAccountTest, StatementsAsSent) {
    const std::string digest = md5_hex("pw");
    const std::string own_row = "user = 'u' AND HEX(user) = HEX('u') AND name = 'p' AND HEX(name) = HEX('p')";
    EXPECT_EQ(password_check_statement(conn, "u", "p", "  pw "),
              "SELECT passwd FROM zqv_admin_member WHERE " + own_row + " AND passwd = '" + digest + "'");
    EXPECT_EQ(password_update_statement(conn, "u", "p", "d0", gbk("　pw ")),
              "UPDATE zqv_admin_member SET passwd = '" + digest + "' WHERE " + own_row +
                  " AND passwd = 'd0' AND HEX(passwd) = HEX('d0')");
    EXPECT_EQ(password_update_statement(conn, "o'u", "p'", "d'", "   "),
              "UPDATE zqv_admin_member SET passwd = '" + md5_hex("") +
                  "' WHERE user = 'o\\'u' AND HEX(user) = HEX('o\\'u') AND name = 'p\\'' AND HEX(name) = "
                  "HEX('p\\'') AND passwd = 'd\\'' AND HEX(passwd) = HEX('d\\'')");
    EXPECT_EQ(refund_password_statement(conn, "p", "123456"),
              "UPDATE zqv_admin_member SET re_passwd = '123456' WHERE name = 'p' AND HEX(name) = HEX('p')");
    EXPECT_EQ(
        refund_password_statement(conn, "o'p", "1"),
        "UPDATE zqv_admin_member SET re_passwd = '1' WHERE name = 'o\\'p' AND HEX(name) = HEX('o\\'p')");
}

// Two logins of provider p with passwords of their own, and provider q.
class OwnPasswordTest : public OwnAccountTest {
  protected:
    void SetUp() override {
        OwnAccountTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        pc::test::insert_admin(conn, {.user = "u", .passwd = md5_hex("secret"), .name = "p"});
        pc::test::insert_admin(conn, {.user = "w", .passwd = md5_hex("other"), .name = "p"});
        pc::test::insert_admin(conn, {.user = "v", .passwd = md5_hex("secret"), .name = "q"});
    }
    // Every row, in the order of their bytes (the server's comparison would tie u and U).
    std::string rows() {
        return scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', user, name, passwd, re_passwd) ORDER BY HEX(user), "
                      "HEX(name), passwd SEPARATOR '|') FROM zqv_admin_member");
    }
};

TEST_F(OwnPasswordTest, TheOldPasswordIsTheLoginsOwn) {
    EXPECT_EQ(stored_password_digest(conn, "u", "p", "secret"), md5_hex("secret"));
    EXPECT_EQ(stored_password_digest(conn, "u", "p", " secret "), md5_hex("secret"));
    // Only the login's own bytes: not U, which the server takes for u.
    EXPECT_EQ(stored_password_digest(conn, "U", "p", "secret"), "");
    // The other login's password does not open this one, nor this login's another provider's.
    EXPECT_EQ(stored_password_digest(conn, "u", "p", "other"), "");
    EXPECT_EQ(stored_password_digest(conn, "w", "p", "other"), md5_hex("other"));
    EXPECT_EQ(stored_password_digest(conn, "v", "p", "secret"), "");
    EXPECT_EQ(stored_password_digest(conn, "u", "nobody", "secret"), "");
    // A lookup that could not run says nothing about the password.
    DbConnection none;
    EXPECT_FALSE(stored_password_digest(none, "u", "p", "secret").has_value());
}

TEST_F(OwnPasswordTest, TheChangeReachesExactlyTheLoginsRow) {
    // The rows with u of p's digest changed from that of "secret" to that of "new".
    auto changed = [](std::string text) {
        const std::string row = "u:p:" + md5_hex("secret");
        const std::size_t at = text.find(row);
        return at == std::string::npos ? "no u:p row in " + text
                                       : text.replace(at, row.size(), "u:p:" + md5_hex("new"));
    };
    struct Case {
        const char* user;
        const char* provider;
        const char* extra_row; // inserted first, "" for none
        bool stored;
        const char* old_password = "secret";
    };
    const std::string secret = md5_hex("secret");
    const std::string beside_u = "('U', '" + secret + "', 'p'), ('u', '" + secret + "', 'P')";
    const Case cases[] = {
        {"u", "p", "", true},                // one row: stored, w and q untouched
        {"u", "p", "('u', 'x', 'p')", true}, // a second u of p with another password keeps it
        {"u", "p", beside_u.c_str(), true},  // U of p and u of P, same password, keep it
        {"U", "p", "", false},               // the server's match of u is not u's bytes
        {"u", "p", "", false, "elsewhere"},  // the password changed since the check
        {"gone", "p", "", false},            // the row is gone
        {"v", "p", "", false},               // another provider's login
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.extra_row);
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_admin_member"));
        SetUp();
        std::string start = rows();
        if (*c.extra_row != '\0') {
            ASSERT_TRUE(
                db_execute(conn, std::string("INSERT INTO zqv_admin_member (user, passwd, name) VALUES ") +
                                     c.extra_row));
            start = rows();
        }
        const auto failure = store_own_password(conn, c.user, c.provider, md5_hex(c.old_password), " new ");
        EXPECT_EQ(!failure.has_value(), c.stored);
        if (c.stored) {
            EXPECT_EQ(rows(), changed(start));
        } else {
            EXPECT_FALSE(failure->empty());
            EXPECT_EQ(rows(), start);
        }
    }
    // The same password again still found its row: stored, not a failure.
    ASSERT_FALSE(store_own_password(conn, "u", "p", md5_hex("secret"), "secret").has_value());
    DbConnection none;
    EXPECT_TRUE(store_own_password(none, "u", "p", md5_hex("secret"), "x").has_value());
}

TEST_F(OwnPasswordTest, RefundPasswordIsTheProvidersOnly) {
    ASSERT_TRUE(db_execute(conn, refund_password_statement(conn, "p", "192837")));
    EXPECT_EQ(scalar("SELECT re_passwd FROM zqv_admin_member WHERE name='p' AND user='u'"), "192837");
    EXPECT_EQ(scalar("SELECT re_passwd FROM zqv_admin_member WHERE name='q'"), "");
}

} // namespace
