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
    EXPECT_EQ(staff_number_statement(conn, "A'1", "0'7"),
              "select workid from zqv_shop_sub_member where shopid = 'A\\'1' and workid = '0\\'7'");
    StaffRow entry{"007", gbk("小王"), "pw", "A1", gbk("一号店")};
    EXPECT_EQ(staff_assignments(conn, entry),
              gbk("passwd='8fe4c11451281c094a6578e6ddbf5eed',name='小王',shopid='A1',shopname='一号店',"
                  "workid='007'"));
    entry.name = "o'k";
    EXPECT_EQ(staff_assignments(conn, entry),
              gbk("passwd='8fe4c11451281c094a6578e6ddbf5eed',name='o\\'k',shopid='A1',shopname='一号店',"
                  "workid='007'"));
}

TEST(StaffLogic, EmptyBoxesAreNamed) {
    struct Case {
        StaffRow entry;
        const char* refusal; // "" for none
    };
    const Case cases[] = {
        {{"", "", "", "A1", "n"}, "员工编号不能为空！"},
        {{"7", "", "", "A1", "n"}, "员工姓名不能为空！"},
        {{"7", "x", "", "A1", "n"}, "登录密码不能为空！"},
        {{" ", " ", " ", "A1", "n"}, ""}, // blanks are what was typed
        {{"7", "x", "pw", "", ""}, ""},   // the merchant is checked elsewhere
    };
    for (const Case& c : cases) {
        const auto refusal = first_missing_staff_field(c.entry);
        EXPECT_EQ(refusal.value_or(""), *c.refusal == '\0' ? "" : gbk(c.refusal)) << c.refusal;
    }
}

TEST(StaffLogic, DigestAndCredentials) {
    EXPECT_EQ(staff_password_digest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(staff_password_digest("pw"), "8fe4c11451281c094a6578e6ddbf5eed");
    EXPECT_EQ(staff_credentials_text("7", gbk("小王"), "pw"),
              gbk("新增成功！\r\n员工编号：7\r\n员工姓名：小王\r\n员工密码：pw"));
    EXPECT_EQ(staff_credentials_text("", "", ""),
              gbk("新增成功！\r\n员工编号：\r\n员工姓名：\r\n员工密码："));
}

TEST_F(StaffTest, TakenIsWhatTheServerFinds) {
    for (const auto& [shopid, workid] : {std::pair{"A1", "101"}, std::pair{"B2", "5"}, std::pair{"A1", "2"},
                                         std::pair{"A1", "007"}, std::pair{"A1", "ab"}}) {
        pc::test::insert_staff(conn, {.shopid = shopid, .workid = workid});
    }
    struct Case {
        const char* shopid;
        const char* workid;
        bool taken;
    };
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
    EXPECT_FALSE(staff_number_taken(none, "A1", "101").has_value());
}

TEST_F(StaffTest, InsertStoresTheDigest) {
    DbConnection none;
    ASSERT_TRUE(insert_staff(conn, {"7", "o'k", "", "A1", gbk("一号店")}));
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', passwd, name, shopname) FROM zqv_shop_sub_member WHERE shopid = "
                     "'A1' AND workid = '7'"),
              gbk("d41d8cd98f00b204e9800998ecf8427e|o'k|一号店"));
    EXPECT_FALSE(insert_staff(none, {"8", "x", "", "A1", "n"}));
}
