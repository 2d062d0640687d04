#include "admin/selected_merchant.h"
#include "admin/staff_window.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "ui_fixture.h"

using namespace pc;
using pc::test::query_scalar;
using pc::test::WindowTest;

namespace {

class StaffWindowTest : public WindowTest {
  protected:
    DbConnection conn;

    void SetUp() override {
        WindowTest::SetUp();
        selected_merchant() = SelectedMerchant{gbk("一号店"), "A1"};
        PC_USE_TEST_DATABASE(conn);
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_sub_member"));
        ASSERT_TRUE(
            db_execute(conn, "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES ('A1', '" +
                                 gbk("一号店") + "', 'p'), ('Q1', '" + gbk("一号店") + "', 'q')"));
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        ASSERT_TRUE(db_execute(conn, "INSERT INTO zqv_shop_sub_member (shopid, workid) VALUES ('A1', '1'), "
                                     "('A1', '2'), ('A1', '007'), ('B2', '9')"));
    }

    void TearDown() override {
        selected_merchant() = SelectedMerchant{};
        WindowTest::TearDown();
    }

    ui::Window* fill(const std::string& workid, const std::string& name, const std::string& password) {
        ui::Window* window = create_staff_window();
        window->show();
        window->set_text("编辑框1", workid);
        window->set_text("编辑框2", name);
        window->set_text("编辑框3", password);
        return window;
    }
};

} // namespace

TEST_F(StaffWindowTest, SubmitAddsTheLoginAndShowsItOnce) {
    ui::Window* window = fill("7", gbk("小王"), "pw");
    EXPECT_EQ(window->widget()->size(), QSize(309, 255));
    EXPECT_EQ(window->title(), "");
    QPointer<QWidget> widget = window->widget();
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("新增成功！\r\n员工编号：7\r\n员工姓名：小王\r\n员工密码：pw"));
    EXPECT_EQ(messages[0].title, gbk("信息："));
    EXPECT_EQ(
        query_scalar(conn,
                     "SELECT CONCAT_WS('|', passwd, name, shopname) FROM zqv_shop_sub_member WHERE shopid = "
                     "'A1' AND workid = '7'"),
        md5_hex("pw") + gbk("|小王|一号店"));
    EXPECT_EQ(window->text("编辑框1"), "");
    EXPECT_EQ(window->text("编辑框3"), "");
    EXPECT_TRUE(closed(widget));
}

TEST_F(StaffWindowTest, TakenNumberIsRefusedAndTheWindowKeepsItsTexts) {
    ui::Window* window = fill("007", "n", "p");
    QPointer<QWidget> widget = window->widget();
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("系统已存在此WORKID"));
    EXPECT_FALSE(closed(widget));
    EXPECT_EQ(window->text("编辑框1"), "007");
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member WHERE shopid = 'A1'"), "3");

    // Another merchant's number, and the empty number, are free for this merchant.
    window->set_text("编辑框1", "9");
    window->press("按钮1");
    EXPECT_EQ(messages.back().text, gbk("新增成功！\r\n员工编号：9\r\n员工姓名：n\r\n员工密码：p"));
    ui::Window* empty = fill("", "", "");
    empty->press("按钮1");
    EXPECT_EQ(messages.back().text, gbk("新增成功！\r\n员工编号：\r\n员工姓名：\r\n员工密码："));
    EXPECT_EQ(
        query_scalar(conn, "SELECT passwd FROM zqv_shop_sub_member WHERE shopid = 'A1' AND workid = ''"),
        md5_hex(""));
    // Now the empty number is taken too.
    ui::Window* again = fill("", "x", "y");
    again->press("按钮1");
    EXPECT_EQ(messages.back().text, gbk("系统已存在此WORKID"));
}

TEST_F(StaffWindowTest, FailedInsertIsToldAndTheWindowStays) {
    ui::Window* window = fill(std::string(40, '1'), "n", "p"); // longer than the column holds
    QPointer<QWidget> widget = window->widget();
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("新增失败！"));
    EXPECT_FALSE(closed(widget));
    EXPECT_EQ(window->text("编辑框2"), "n");
}

TEST_F(StaffWindowTest, OnlyTheAccountsOwnMerchantGetsStaff) {
    // Another provider's merchant of the same name, left in the record: nothing is written for it.
    selected_merchant() = SelectedMerchant{gbk("一号店"), "Q1"};
    ui::Window* window = fill("5", "n", "p");
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选择商户名称再新增"));
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member WHERE shopid = 'Q1'"), "0");

    // A sub-account whose merchants flag is 0 reaches nothing, also with its own merchant chosen.
    selected_merchant() = SelectedMerchant{gbk("一号店"), "A1"};
    login_state().is_main_account = 0;
    login_state().sub_user = "s";
    window->press("按钮1");
    EXPECT_EQ(messages.back().text, no_right_text());
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member WHERE workid = '5'"), "0");
}

TEST_F(StaffWindowTest, NoMerchantChosenOpensNothing) {
    selected_merchant() = SelectedMerchant{};
    open_staff_window();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选择商户名称再新增"));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_NE(w->objectName(), "StaffWindow");
    }
}

// With the server out of reach the press says so, never that no merchant is chosen; once it is back,
// the same window's next press adds the login.
TEST_F(StaffWindowTest, UnreachableServerIsToldAsSuchAndTheNextPressWorks) {
    const DbParams reachable = app_settings().database;
    app_settings().database.port = 1;
    ui::Window* window = fill("5", "n", "pw");
    window->press("按钮1");
    app_settings().database = reachable;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(
        query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member WHERE shopid = 'A1' AND workid = '5'"),
        "1");
}
