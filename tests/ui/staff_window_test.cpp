#include "admin/selected_merchant.h"
#include "admin/staff_window.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "form/StaffWindow.h"
#include "ui_fixture.h"

#include <QLineEdit>
#include <QPointer>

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
        pc::test::insert_merchant(conn, {.shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p"});
        pc::test::insert_merchant(conn, {.shopid = "Q1", .shopname = gbk("一号店"), .cj_name = "q"});
        log_in_provider_p(conn);
        for (const auto& [shopid, workid] :
             {std::pair{"A1", "1"}, std::pair{"A1", "2"}, std::pair{"A1", "007"}, std::pair{"B2", "9"}}) {
            pc::test::insert_staff(conn, {.shopid = shopid, .workid = workid});
        }
    }

    void TearDown() override {
        selected_merchant() = SelectedMerchant{};
        WindowTest::TearDown();
    }

    // Every staff row as "shopid:workid", sorted.
    std::string staff_rows() {
        return query_scalar(conn, "SELECT GROUP_CONCAT(CONCAT(shopid, ':', workid) ORDER BY shopid, workid) "
                                  "FROM zqv_shop_sub_member");
    }

    ui::Window* fill(const std::string& workid, const std::string& name, const std::string& password) {
        ui::Window* window = create_staff_window();
        window->show();
        window->set_text(form::StaffWindow::编辑框1, workid);
        window->set_text(form::StaffWindow::编辑框2, name);
        window->set_text(form::StaffWindow::编辑框3, password);
        return window;
    }
};

} // namespace

TEST_F(StaffWindowTest, SubmitAddsTheLoginAndShowsItOnce) {
    ui::Window* window = fill("7", gbk("小王"), "pw");
    EXPECT_EQ(window->widget()->size(), QSize(309, 255));
    EXPECT_EQ(window->title(), gbk("沁付通商家管理平台"));
    QPointer<QWidget> widget = window->widget();
    window->press(form::StaffWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("新增成功！\r\n员工编号：7\r\n员工姓名：小王\r\n员工密码：pw"));
    EXPECT_EQ(messages[0].title, gbk("信息："));
    EXPECT_EQ(
        query_scalar(conn,
                     "SELECT CONCAT_WS('|', passwd, name, shopname) FROM zqv_shop_sub_member WHERE shopid = "
                     "'A1' AND workid = '7'"),
        md5_hex("pw") + gbk("|小王|一号店"));
    EXPECT_EQ(window->text(form::StaffWindow::编辑框1), "");
    EXPECT_EQ(window->text(form::StaffWindow::编辑框3), "");
    EXPECT_TRUE(closed(widget));
}

// Every refused submit tells which box or why, keeps the window and its texts, and writes nothing;
// "taken" is what the server's lookup finds (letter case and trailing blanks do not count).
TEST_F(StaffWindowTest, RefusedSubmitsWriteNothing) {
    pc::test::insert_staff(conn, {.shopid = "A1", .workid = "101"});
    pc::test::insert_staff(conn, {.shopid = "A1", .workid = "ab"});
    const std::string smile = "\xF0\x9F\x98\x80"; // GBK cannot hold it
    struct Case {
        std::string workid, name, password;
        std::string typed_utf8_box; // a box given a UTF-8 text GBK cannot hold, "" for none
        const char* message;
    };
    const Case cases[] = {
        {"007", "n", "p", "", "系统已存在此WORKID"},
        {"101 ", "n", "p", "", "系统已存在此WORKID"},
        {"AB", "n", "p", "", "系统已存在此WORKID"},
        {"", "n", "p", "", "员工编号不能为空！"},
        {"5", "", "p", "", "员工姓名不能为空！"},
        {"5", "n", "", "", "登录密码不能为空！"},
        {"", "", "", "", "员工编号不能为空！"},
        {"5", "n", "p", form::StaffWindow::编辑框2,
         "员工姓名含有无法保存的字符（如表情符号），请修改后再提交！"},
        {"5", "n", "p", form::StaffWindow::编辑框3,
         "登录密码含有无法保存的字符（如表情符号），请修改后再提交！"},
    };
    const std::string rows_before = staff_rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        ui::Window* window = fill(c.workid, c.name, c.password);
        if (!c.typed_utf8_box.empty()) {
            qobject_cast<QLineEdit*>(window->control(c.typed_utf8_box.c_str()))
                ->setText(QString::fromStdString(smile + smile));
        }
        QPointer<QWidget> widget = window->widget();
        window->press(form::StaffWindow::按钮1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, gbk(c.message));
        EXPECT_FALSE(closed(widget));
        EXPECT_EQ(window->text(form::StaffWindow::编辑框1), c.workid);
        EXPECT_EQ(staff_rows(), rows_before);
        window->close();
    }

    // Another merchant's number is free for this merchant, and 7 is not 007.
    for (const char* workid : {"9", "7"}) {
        messages.clear();
        ui::Window* window = fill(workid, "n", "p");
        window->press(form::StaffWindow::按钮1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  gbk("新增成功！\r\n员工编号：") + workid + gbk("\r\n员工姓名：n\r\n员工密码：p"));
    }
    EXPECT_EQ(staff_rows(), "A1:007,A1:1,A1:101,A1:2,A1:7,A1:9,A1:ab,B2:9");
}

// On a server that would cut it, a number longer than its column is refused by the session's strict
// mode and the user is told why.
TEST_F(StaffWindowTest, FailedInsertIsToldAndTheWindowStays) {
    ui::Window* window = fill(std::string(40, '1'), "n", "p"); // longer than the column holds
    QPointer<QWidget> widget = window->widget();
    window->press(form::StaffWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind(gbk("新增失败！") + "\n" + gbk("数据库操作失败："), 0), 0u);
    EXPECT_NE(messages[0].text.find("too long"), std::string::npos);
    EXPECT_FALSE(closed(widget));
    EXPECT_EQ(window->text(form::StaffWindow::编辑框2), "n");
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member"), "4");
}

TEST_F(StaffWindowTest, OnlyTheAccountsOwnMerchantGetsStaff) {
    // Another provider's merchant of the same name, left in the record: nothing is written under it.
    selected_merchant() = SelectedMerchant{gbk("一号店"), "Q1"};
    ui::Window* window = fill("5", "n", "p");
    window->press(form::StaffWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, merchant_not_own_text());
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member WHERE shopid = 'Q1'"), "0");

    // A sub-account whose merchants flag is 0 reaches nothing, also with its own merchant chosen.
    selected_merchant() = SelectedMerchant{gbk("一号店"), "A1"};
    login_state().is_main_account = 0;
    login_state().sub_user = "s";
    window->press(form::StaffWindow::按钮1);
    EXPECT_EQ(messages.back().text, no_right_text());
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member WHERE workid = '5'"), "0");
}

TEST_F(StaffWindowTest, NoMerchantChosenOpensNothing) {
    selected_merchant() = SelectedMerchant{};
    open_staff_window();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选择商户名称再新增"));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_NE(w->objectName(), form::StaffWindow::StaffWindow);
    }
}

// With the server out of reach the press says so, never that no merchant is chosen; once it is back,
// the same window's next press adds the login.
TEST_F(StaffWindowTest, UnreachableServerIsToldAsSuchAndTheNextPressWorks) {
    const DbParams reachable = app_settings().database;
    app_settings().database.port = 1;
    ui::Window* window = fill("5", "n", "pw");
    window->press(form::StaffWindow::按钮1);
    app_settings().database = reachable;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
    window->press(form::StaffWindow::按钮1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(
        query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_member WHERE shopid = 'A1' AND workid = '5'"),
        "1");
}
