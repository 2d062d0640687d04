#include "admin/staff.h"
#include "core/gbk_text.h"
#include "test_database.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

class StaffTest : public DatabaseTest {};

} // namespace

TEST_F(StaffTest, StatementsExactly) {
    EXPECT_EQ(staff_list_statement(conn, "A'1"), "select * from zqv_shop_sub_member where shopid = 'A\\'1'");
    StaffRow entry{"007", gbk("小王"), "pw", "A1", gbk("一号店")};
    EXPECT_EQ(staff_assignments(conn, entry),
              gbk("passwd='8fe4c11451281c094a6578e6ddbf5eed',name='小王',shopid='A1',shopname='一号店',"
                  "workid='007'"));
    entry.name = "o'k";
    EXPECT_EQ(staff_assignments(conn, entry),
              gbk("passwd='8fe4c11451281c094a6578e6ddbf5eed',name='o\\'k',shopid='A1',shopname='一号店',"
                  "workid='007'"));
}

TEST(StaffLogic, NumbersComparedAsTexts) {
    const std::vector<std::string> numbers{"1", "2", "007"};
    EXPECT_TRUE(staff_number_taken(numbers, "007"));
    EXPECT_FALSE(staff_number_taken(numbers, "7"));
    EXPECT_FALSE(staff_number_taken(numbers, "007 "));
    EXPECT_FALSE(staff_number_taken(numbers, ""));
    EXPECT_TRUE(staff_number_taken({"1", ""}, ""));
    EXPECT_FALSE(staff_number_taken({}, ""));
}

TEST(StaffLogic, DigestAndCredentials) {
    EXPECT_EQ(staff_password_digest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(staff_password_digest("pw"), "8fe4c11451281c094a6578e6ddbf5eed");
    EXPECT_EQ(staff_credentials_text("7", gbk("小王"), "pw"),
              gbk("新增成功！\r\n员工编号：7\r\n员工姓名：小王\r\n员工密码：pw"));
    EXPECT_EQ(staff_credentials_text("", "", ""),
              gbk("新增成功！\r\n员工编号：\r\n员工姓名：\r\n员工密码："));
}

TEST_F(StaffTest, NumbersOfTheMerchantAndInsert) {
    ASSERT_TRUE(db_execute(conn, "INSERT INTO zqv_shop_sub_member (shopid, workid) VALUES ('A1', '1'), "
                                 "('B2', '5'), ('A1', '2'), ('A1', '007')"));
    EXPECT_EQ(staff_numbers(conn, "A1"), (std::vector<std::string>{"1", "2", "007"}));
    EXPECT_TRUE(staff_numbers(conn, "C3")->empty());
    DbConnection none;
    EXPECT_FALSE(staff_numbers(none, "A1").has_value());

    ASSERT_TRUE(insert_staff(conn, {"7", "o'k", "", "A1", gbk("一号店")}));
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', passwd, name, shopname) FROM zqv_shop_sub_member WHERE shopid = "
                     "'A1' AND workid = '7'"),
              gbk("d41d8cd98f00b204e9800998ecf8427e|o'k|一号店"));
    EXPECT_FALSE(insert_staff(none, {"8", "x", "", "A1", "n"}));
}
