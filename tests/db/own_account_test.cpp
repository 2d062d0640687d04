#include "core/gbk_text.h"
#include "core/own_account.h"
#include "core/refund_password.h"
#include "test_database.h"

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

TEST(OwnAccountTexts, FileWrittenWholeAndReplaced) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("own_account_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "r.txt").string();
    ASSERT_TRUE(write_file_bytes(path, "a much longer text than the next"));
    ASSERT_TRUE(write_file_bytes(path, refund_file_text("987654")));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), gbk("您的退款密码是：") + "987654");
    EXPECT_FALSE(write_file_bytes((folder / "missing" / "r.txt").string(), "x"));
    fs::remove_all(folder);
}

TEST_F(OwnAccountTest, StatementsAsSent) {
    const std::string digest = md5_hex("pw");
    EXPECT_EQ(password_check_statement(conn, "p", "  pw "),
              "SELECT * FROM zqv_admin_member WHERE name = 'p' AND passwd = '" + digest + "'");
    EXPECT_EQ(password_update_statement(conn, "p", gbk("　pw ")),
              "UPDATE zqv_admin_member SET passwd = '" + digest + "' WHERE name = 'p'");
    EXPECT_EQ(password_update_statement(conn, "p", "   "),
              "UPDATE zqv_admin_member SET passwd = '" + md5_hex("") + "' WHERE name = 'p'");
    EXPECT_EQ(refund_password_statement(conn, "p", "123456"),
              "UPDATE zqv_admin_member SET re_passwd = '123456' WHERE name = 'p'");
    EXPECT_EQ(refund_password_statement(conn, "o'p", "1"),
              "UPDATE zqv_admin_member SET re_passwd = '1' WHERE name = 'o\\'p'");
}

TEST_F(OwnAccountTest, StoredDigestFoundByTrimmedOldPassword) {
    ASSERT_TRUE(db_execute(conn, "INSERT INTO zqv_admin_member (user, passwd, name) VALUES ('u', '" +
                                     md5_hex("secret") + "', 'p'), ('v', '" + md5_hex("secret") + "', 'q')"));
    EXPECT_EQ(stored_password_digest(conn, "p", "secret"), md5_hex("secret"));
    EXPECT_EQ(stored_password_digest(conn, "p", " secret "), md5_hex("secret"));
    EXPECT_EQ(stored_password_digest(conn, "p", "other"), "");
    EXPECT_EQ(stored_password_digest(conn, "nobody", "secret"), "");
    DbConnection none;
    EXPECT_EQ(stored_password_digest(none, "p", "secret"), "");

    ASSERT_TRUE(db_execute(conn, password_update_statement(conn, "p", " new ")));
    EXPECT_EQ(stored_password_digest(conn, "p", "new"), md5_hex("new"));
    EXPECT_EQ(stored_password_digest(conn, "q", "secret"), md5_hex("secret"));
    ASSERT_TRUE(db_execute(conn, refund_password_statement(conn, "p", "192837")));
    EXPECT_EQ(scalar("SELECT re_passwd FROM zqv_admin_member WHERE name='p'"), "192837");
    EXPECT_EQ(scalar("SELECT re_passwd FROM zqv_admin_member WHERE name='q'"), "");
}

} // namespace
