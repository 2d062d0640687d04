/*
 * Drives the permissions page, its sub-account add/edit window and its merchant assignment window
 * against a seeded test database. Right-click menus, typing and button presses stand in for the
 * user. PageFixture collects the message boxes the code shows in `messages` and answers yes/no
 * prompts from `answers`. Results are read back with query_scalar. Only the login's provider "p"
 * sees sub-account li; zhao belongs to provider "other". assign_sub_user is shared process-wide
 * state naming the sub-account whose merchants the assignment window edits.
 */
#include "admin/merchant_assign.h"
#include "admin/merchant_assign_window.h"
#include "admin/sub_accounts.h"
#include "admin/sub_accounts_page.h"
#include "admin/sub_accounts_window.h"
#include "core/date_time.h"
#include "core/gbk_text.h"
#include "form/MerchantAssignWindow.h"
#include "form/PermissionsPage.h"
#include "form/SubAccountWindow.h"
#include "runtime/list_checks.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

using namespace pc;
using pc::test::query_scalar;

namespace {

constexpr const char* sub_list = form::PermissionsPage::超级列表框4;
constexpr const char* assign_list = form::MerchantAssignWindow::超级列表框1;

// Flushes pending deferred deletes so a window scheduled for deletion is really destroyed; the
// tests then read a QPointer to tell a window closed for good from one left open.
void deliver_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PermissionsPageTest : public pc::test::PageFixture {
  protected:
    // Seeds two sub-accounts under different providers and three merchants of provider p: A1
    // assigned to li, B2 to zhao and C3 to nobody. The clock is fixed so stored times can be
    // compared exactly.
    void set_up_page() override {
        using namespace pc::test;
        // is_quanma is 2 rather than 1; the row still lists it as 是 and the edit window opens its
        // combo at index 1.
        insert_sub_account(conn, {.sub_user = "li",
                                  .passwd = "pw1",
                                  .time = "t",
                                  .cj_name = "p",
                                  .is_zhangdan = 1,
                                  .is_peizhi = 1,
                                  .is_quanma = 2,
                                  .nickname = gbk("小李")});
        insert_sub_account(
            conn, {.sub_user = "zhao", .passwd = "pw2", .time = "t", .cj_name = "other", .nickname = "z"});
        insert_merchant(
            conn,
            {.user = "u1", .shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p", .sub_admin = "li"});
        insert_merchant(
            conn, {.user = "u2", .shopid = "B2", .shopname = "two", .cj_name = "p", .sub_admin = "zhao"});
        insert_merchant(conn, {.user = "u3", .shopid = "C3", .shopname = "three", .cj_name = "p"});
        // Stored times come out unpadded from this clock, as "2018-8-1 22:05:09".
        set_test_clock(make_date_time(2018, 8, 1, 22, 5, 9));
        load_page(form::PermissionsPage::PermissionsPage, bind_permissions_page);
        reload_sub_account_list(*page);
    }

    void TearDown() override {
        PageFixture::TearDown();
        // assign_sub_user outlives the page, so it is cleared here or the next test would start
        // with li already chosen.
        assign_sub_user().clear();
    }

    // A right click on the list, answering the menu with item `choice` (-1: none).
    void right_click_menu(int choice) {
        // The fixture answers the page's menu with this item and records the captions offered,
        // which is why both are reset before every click.
        menu_choice = choice;
        menu_captions.clear();
        QWidget* list = page->control(sub_list);
        // Only a right-button release is sent; the page opens its menu on it, as the captions
        // recorded by these tests show.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &release);
    }

    // Collects every column of a row, the narrow nickname column included.
    std::vector<std::string> row_texts(ui::Window& w, const char* list, int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < w.list_view_column_count(list); ++c) {
            cells.push_back(w.list_view_item_text(list, row, c));
        }
        return cells;
    }
};

} // namespace

TEST_F(PermissionsPageTest, PageListsTheProvidersSubAccounts) {
    EXPECT_EQ(page->widget()->size(), QSize(728, 544));
    EXPECT_EQ(page->text(form::PermissionsPage::按钮12), gbk("设置退款密码"));
    EXPECT_EQ(page->text(form::PermissionsPage::透明标签26), gbk("现有账号权限管理"));
    EXPECT_EQ(page->text(form::PermissionsPage::透明标签27), gbk("右击进入选项菜单"));
    ASSERT_EQ(page->list_view_column_count(sub_list), 9);
    EXPECT_EQ(page->list_view_column_title(sub_list, 7), gbk("券码统计"));
    EXPECT_EQ(page->list_view_column_title(sub_list, 8), "nickname");
    // The nickname column is kept 1 px wide, so it is barely visible, yet its text stays in the
    // row that the edit window is filled from.
    EXPECT_EQ(qobject_cast<QTreeView*>(page->control(sub_list))->columnWidth(8), 1);

    ASSERT_EQ(page->list_view_count(sub_list), 1);
    // Columns 3 to 7 show li's flags is_zhangdan, is_shanghu, is_liushui, is_peizhi and is_quanma
    // as 1,0,0,1,2, which list as 是/否/否/是/是; the password is masked.
    EXPECT_EQ(row_texts(*page, sub_list, 0),
              (std::vector<std::string>{"1", "li", "******", gbk("是"), gbk("否"), gbk("否"), gbk("是"),
                                        gbk("是"), gbk("小李")}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PermissionsPageTest, MenuItemsNeedASelectedRowExceptAdd) {
    // Choice -1 opens the menu and picks nothing, so only the captions are recorded.
    right_click_menu(-1);
    EXPECT_EQ(menu_captions,
              (std::vector<std::string>{gbk("新增账号"), gbk("修改账号"), gbk("删除账号"), gbk("商户划分")}));
    // Items 1 to 3 (edit, delete, assignment) each refuse without a selected row and add exactly
    // one message, so the count equals the item number; item 0 (add) is left out because it needs
    // no selection.
    for (int item : {1, 2, 3}) {
        right_click_menu(item);
        ASSERT_EQ(messages.size(), static_cast<std::size_t>(item)) << item;
        EXPECT_EQ(messages.back().text, gbk("没有选择数据！"));
    }
    EXPECT_EQ(page->list_view_count(sub_list), 1);
}

TEST_F(PermissionsPageTest, AddFromTheMenuRefusesTakenNamesThenStores) {
    int rounds = 0;
    // Queued before the modal add window opens, so it runs inside that window's event loop while
    // right_click_menu(0) is blocked; rounds shows it ran exactly once.
    QTimer::singleShot(0, [&] {
        ui::Window* add = pc::test::shown_window(form::SubAccountWindow::SubAccountWindow);
        ASSERT_NE(add, nullptr);
        ++rounds;
        EXPECT_TRUE(add->widget()->isModal());
        EXPECT_EQ(add->title(), gbk("沁付通权限账户"));
        EXPECT_EQ(add->combo_index(form::SubAccountWindow::券码权限), 0);
        EXPECT_EQ(add->combo_item(form::SubAccountWindow::券码权限, 1), gbk("开启"));
        // zhao belongs to provider other, yet the name is still refused, so logins must be unique
        // across providers.
        type(*add, form::SubAccountWindow::user, "zhao"); // another provider's sub-account
        type(*add, form::SubAccountWindow::passwd, "secret");
        add->press(form::SubAccountWindow::按钮1);
        // The same name to the server, which keys the table by it.
        type(*add, form::SubAccountWindow::user, "ZHAO");
        add->press(form::SubAccountWindow::按钮1);
        // Trailing blanks do not count for the server either.
        type(*add, form::SubAccountWindow::user, "zhao ");
        add->press(form::SubAccountWindow::按钮1);
        // An empty name gives message 3, 必须输入用户名.
        type(*add, form::SubAccountWindow::user, "");
        add->press(form::SubAccountWindow::按钮1);
        type(*add, form::SubAccountWindow::user, "wang");
        // A valid new name with an empty password gives message 4.
        type(*add, form::SubAccountWindow::passwd, "");
        add->press(form::SubAccountWindow::按钮1);
        // A password GBK cannot hold would be stored as "??", which any two such characters match.
        qobject_cast<QLineEdit*>(add->control(form::SubAccountWindow::passwd))
            ->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
        add->press(form::SubAccountWindow::按钮1);
        // The blanks are kept: the stored row starts with " s |", so the password is not trimmed,
        // unlike the name check above.
        type(*add, form::SubAccountWindow::passwd, " s ");
        type(*add, form::SubAccountWindow::user1, gbk("老王"));
        // With 账单, 流水 and 配置 left at index 0, these two selections give the flags 0,1,0,0,1,
        // stored as "01001".
        add->combo_select(form::SubAccountWindow::商户权限, 1);
        add->combo_select(form::SubAccountWindow::券码权限, 1);
        add->press(form::SubAccountWindow::按钮1);
    });
    // Returns only after the add window has closed following its successful submit.
    right_click_menu(0);
    EXPECT_EQ(rounds, 1);
    // Three taken names, the missing name, the empty password, the unstorable password, then
    // success.
    ASSERT_EQ(messages.size(), 7u);
    EXPECT_EQ(messages[0].text, gbk("系统已存在此登录名，请换一个"));
    EXPECT_EQ(messages[1].text, gbk("系统已存在此登录名，请换一个"));
    EXPECT_EQ(messages[2].text, gbk("系统已存在此登录名，请换一个"));
    EXPECT_EQ(messages[3].text, gbk("必须输入用户名"));
    EXPECT_EQ(messages[4].text, gbk("密码不能为空"));
    EXPECT_EQ(messages[5].text, gbk("登录密码含有无法保存的字符（如表情符号），请修改后再提交！"));
    EXPECT_EQ(messages[6].text, gbk("添加或修改账号成功！！"));
    EXPECT_EQ(query_scalar(
                  conn,
                  "SELECT CONCAT(passwd, '|', time, '|', cj_name, '|', is_zhangdan, is_shanghu, is_liushui, "
                  "is_peizhi, is_quanma, '|', nickname) FROM zqv_shop_sub_admin WHERE sub_user='wang'"),
              " s |2018-8-1 22:05:09|p|01001|" + gbk("老王"));
    // The refused attempts left the other provider's zhao untouched.
    EXPECT_EQ(query_scalar(conn, "SELECT CONCAT(sub_user, '|', cj_name, '|', passwd) FROM zqv_shop_sub_admin "
                                 "WHERE sub_user='zhao'"),
              "zhao|other|pw2");
    // The list was reloaded before the window closed.
    EXPECT_EQ(page->list_view_count(sub_list), 2);
}

TEST_F(PermissionsPageTest, EditPrefillsFromTheRowAndRewritesIt) {
    page->list_select_row(sub_list, 0);
    ui::Window* edit = open_sub_account_for_edit(*page);
    ASSERT_NE(edit, nullptr);
    QPointer<QWidget> widget = edit->widget();
    // Unlike the add window, the edit window is not modal, so the test keeps working with it
    // directly.
    EXPECT_FALSE(widget->isModal());
    EXPECT_EQ(edit->text(form::SubAccountWindow::user), "li");
    // The name is the row's key, so it cannot be changed while editing.
    EXPECT_FALSE(edit->is_enabled(form::SubAccountWindow::user));
    EXPECT_EQ(edit->text(form::SubAccountWindow::passwd), "pw1");
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit->control(form::SubAccountWindow::passwd))->echoMode(),
              QLineEdit::Password);
    EXPECT_EQ(edit->text(form::SubAccountWindow::user1), gbk("小李"));
    // li's stored flags 1,0,0,1,2 open as combo indexes 1,0,0,1,1.
    const int expected[5] = {1, 0, 0, 1, 1};
    const char* combos[5] = {form::SubAccountWindow::账单权限, form::SubAccountWindow::商户权限,
                             form::SubAccountWindow::流水权限, form::SubAccountWindow::配置权限,
                             form::SubAccountWindow::券码权限};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(edit->combo_index(combos[i]), expected[i]) << combos[i];
    }

    // A second request takes the same window over.
    EXPECT_EQ(open_sub_account_for_edit(*page), edit);

    // Drops 账单权限, so the successful submit below stores "00011".
    edit->combo_select(form::SubAccountWindow::账单权限, 0);
    // Another provider's login meeting the row cannot take it over: for it the row does not exist.
    login_state().provider_name = "p2";
    store_account_row(conn);
    edit->press(form::SubAccountWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    // The refused submit changed neither the time nor the provider of li's row.
    EXPECT_EQ(messages[0].text, sub_account_gone_text());
    EXPECT_EQ(
        query_scalar(conn, "SELECT CONCAT(time, '|', cj_name) FROM zqv_shop_sub_admin WHERE sub_user='li'"),
        "t|p");

    login_state().provider_name = "p";
    // Back under provider p the same submit succeeds: time takes the fixed clock and the list is
    // reloaded with 否 in the 账单 column.
    edit->press(form::SubAccountWindow::按钮1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("添加或修改账号成功！！"));
    EXPECT_EQ(
        query_scalar(conn,
                     "SELECT CONCAT(time, '|', cj_name, '|', is_zhangdan, is_shanghu, is_liushui, is_peizhi, "
                     "is_quanma) FROM zqv_shop_sub_admin WHERE sub_user='li'"),
        "2018-8-1 22:05:09|p|00011");
    ASSERT_EQ(page->list_view_count(sub_list), 1);
    EXPECT_EQ(page->list_view_item_text(sub_list, 0, 3), gbk("否"));
    deliver_deletes();
    // A successful submit closes the edit window and deletes it.
    EXPECT_TRUE(widget.isNull());
}

// Another console deletes the sub-account while this one has its edit window open: the submit is
// refused and the revoked login is not written again.
TEST_F(PermissionsPageTest, EditOfASubAccountDeletedMeanwhileIsRefused) {
    page->list_select_row(sub_list, 0);
    ui::Window* edit = open_sub_account_for_edit(*page);
    ASSERT_NE(edit, nullptr);
    QPointer<QWidget> widget = edit->widget();
    // Removed over the test's own connection, as another console would do, while the edit window
    // still shows the row.
    ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_sub_admin WHERE sub_user = 'li'"));
    edit->press(form::SubAccountWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, sub_account_gone_text());
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_admin WHERE sub_user = 'li'"), "0");
    deliver_deletes();
    // A refused submit leaves the edit window open.
    EXPECT_FALSE(widget.isNull());
}

TEST_F(PermissionsPageTest, EditRefusesAnEmptyNameAndAddAfterEditChecksAgain) {
    page->list_select_row(sub_list, 0);
    ui::Window* edit = open_sub_account_for_edit(*page);
    ASSERT_NE(edit, nullptr);
    QPointer<QWidget> widget = edit->widget();
    // The field is disabled in edit mode, but the name is cleared anyway to reach the empty-name
    // check.
    type(*edit, form::SubAccountWindow::user, "");
    edit->press(form::SubAccountWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("必须输入用户名"));
    EXPECT_FALSE(widget.isNull());

    // Opening the add window closes the edit window and works in add mode.
    QTimer::singleShot(0, [&] {
        // By the time the modal add window runs this, the edit window is already hidden.
        EXPECT_FALSE(widget->isVisible());
        ui::Window* add = pc::test::shown_window(form::SubAccountWindow::SubAccountWindow);
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(add->is_enabled(form::SubAccountWindow::user));
        EXPECT_EQ(add->text(form::SubAccountWindow::user), "");
        type(*add, form::SubAccountWindow::user, "li");
        type(*add, form::SubAccountWindow::passwd, "x");
        // li still exists, so the name is refused; close then ends the modal loop so
        // open_sub_account_for_add returns.
        add->press(form::SubAccountWindow::按钮1);
        add->close();
    });
    open_sub_account_for_add(*page);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("系统已存在此登录名，请换一个"));
    // The refused add left li's password as seeded.
    EXPECT_EQ(query_scalar(conn, "SELECT passwd FROM zqv_shop_sub_admin WHERE sub_user='li'"), "pw1");
    deliver_deletes();
    // The edit window that the add window replaced has been deleted.
    EXPECT_TRUE(widget.isNull());
}

TEST_F(PermissionsPageTest, DeleteAsksThenRemovesTheAccountAndItsAssignments) {
    // Provider other's merchant assigned to its own "li", and p's merchant of other's "zhao".
    pc::test::insert_merchant(conn, {.shopid = "Q1", .cj_name = "other", .sub_admin = "li"});
    // Emptied so that the two channel rows inserted below are the only ones.
    ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_tools"));
    pc::test::insert_channel_config(conn, {.shopid = "A1", .cj_name = "p", .sub_admin = "li"});
    pc::test::insert_channel_config(conn, {.shopid = "Q1", .cj_name = "other", .sub_admin = "li"});
    page->list_select_row(sub_list, 0);
    // The first prompt is answered no: only the confirmation is shown and the row stays.
    answers = {ui::answer_no};
    right_click_menu(2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("确定删除？？"));
    EXPECT_EQ(messages[0].title, gbk("删除员工"));
    EXPECT_EQ(messages[0].buttons, ui::MessageButtons::yes_no);
    EXPECT_EQ(page->list_view_count(sub_list), 1);

    answers = {ui::answer_yes};
    right_click_menu(2);
    // With yes, message 1 is the second confirmation and message 2 the success.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].text, gbk("删除成功！"));
    EXPECT_EQ(page->list_view_count(sub_list), 0);
    // Only zhao is left in the table.
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_sub_admin"), "1");
    // Nothing of the deleted sub-account is left on the provider's rows for a later "li" to inherit.
    EXPECT_EQ(
        query_scalar(conn,
                     "SELECT GROUP_CONCAT(shopid ORDER BY shopid) FROM zqv_shop_member WHERE sub_admin='li'"),
        "Q1");
    // Only p's own row A1 lost li; Q1, under provider other, keeps it in both tables.
    EXPECT_EQ(
        query_scalar(conn,
                     "SELECT GROUP_CONCAT(shopid ORDER BY shopid) FROM zqv_shop_tools WHERE sub_admin='li'"),
        "Q1");
    // B2, assigned to zhao, is untouched.
    EXPECT_EQ(query_scalar(conn, "SELECT sub_admin FROM zqv_shop_member WHERE shopid='B2'"), "zhao");
}

TEST_F(PermissionsPageTest, DeleteWithoutDatabaseSaysItFailed) {
    page->list_select_row(sub_list, 0);
    // Port 1 makes the connection fail; messages[0] is the confirmation, answered yes.
    app_settings().database.port = 1;
    answers = {ui::answer_yes};
    right_click_menu(2);
    // The account's own row cannot be read again: the connection's failure, and nothing deleted.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
    EXPECT_EQ(messages[1].icon, ui::MessageIcon::error);
    EXPECT_EQ(page->list_view_count(sub_list), 1);
}

TEST_F(PermissionsPageTest, AssignmentWindowChecksAndWritesAtOnce) {
    page->list_select_row(sub_list, 0);
    right_click_menu(3);
    EXPECT_TRUE(messages.empty());
    // Item 3 stores the selected row's name in assign_sub_user without showing any message.
    EXPECT_EQ(assign_sub_user(), "li");
    ui::Window* assign = pc::test::shown_window(form::MerchantAssignWindow::MerchantAssignWindow);
    ASSERT_NE(assign, nullptr);
    EXPECT_FALSE(assign->widget()->isModal());
    EXPECT_EQ(assign->widget()->size(), QSize(643, 476));
    // The list stays empty until 按钮2 fills it.
    EXPECT_EQ(assign->list_view_count(assign_list), 0);
    EXPECT_EQ(assign->list_view_column_title(assign_list, 3), gbk("商户账号"));

    assign->press(form::MerchantAssignWindow::按钮2);
    // Lists the three merchants of provider p; only A1, li's own, starts checked, and Q1 of
    // provider other is not shown.
    ASSERT_EQ(assign->list_view_count(assign_list), 3);
    EXPECT_EQ(row_texts(*assign, assign_list, 0), (std::vector<std::string>{"1", "A1", gbk("一号店"), "u1"}));
    bool checks[3];
    for (int r = 0; r < 3; ++r) {
        checks[r] = ui::list_view_is_checked(*assign, assign_list, r);
    }
    EXPECT_TRUE(checks[0]);
    EXPECT_FALSE(checks[1]);
    EXPECT_FALSE(checks[2]);
    EXPECT_TRUE(messages.empty());
    // Filling the boxes wrote nothing.
    EXPECT_EQ(query_scalar(conn, "SELECT sub_admin FROM zqv_shop_member WHERE shopid='B2'"), "zhao");

    // Another sub-account's merchant moves over; a released one is cleared.
    ui::list_view_toggle_check(*assign, assign_list, 1);
    ui::list_view_toggle_check(*assign, assign_list, 0);
    EXPECT_EQ(query_scalar(conn, "SELECT sub_admin FROM zqv_shop_member WHERE shopid='B2'"), "li");
    // CONCAT would give NULL for a NULL sub_admin, so "[]" shows that releasing stores an empty
    // string.
    EXPECT_EQ(query_scalar(conn, "SELECT CONCAT('[', sub_admin, ']') FROM zqv_shop_member WHERE shopid='A1'"),
              "[]");
    EXPECT_TRUE(messages.empty());

    // The filter keeps the two merchants whose shop names contain "t": B2 (now li's, checked) and
    // C3.
    type(*assign, form::MerchantAssignWindow::编辑框1, "t");
    assign->press(form::MerchantAssignWindow::按钮1);
    ASSERT_EQ(assign->list_view_count(assign_list), 2);
    EXPECT_EQ(assign->list_view_item_text(assign_list, 0, 1), "B2");
    EXPECT_TRUE(ui::list_view_is_checked(*assign, assign_list, 0));
    EXPECT_FALSE(ui::list_view_is_checked(*assign, assign_list, 1));

    // A failed write says so and puts the box back as it was (the server refuses every change of a
    // merchant row; the lookups before it still read).
    ASSERT_TRUE(db_execute(conn, "CREATE TRIGGER refuse_change BEFORE UPDATE ON zqv_shop_member FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    // The trigger refuses the update: checking C3 fails with 增加失败 and unchecking B2 fails with
    // 取消失败, and both boxes return to their earlier state.
    ui::list_view_toggle_check(*assign, assign_list, 1);
    ui::list_view_toggle_check(*assign, assign_list, 0);
    ASSERT_TRUE(db_execute(conn, "DROP TRIGGER refuse_change"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, gbk("增加失败请重试！"));
    EXPECT_EQ(messages[1].text, gbk("取消失败请重试！"));
    EXPECT_FALSE(ui::list_view_is_checked(*assign, assign_list, 1));
    EXPECT_TRUE(ui::list_view_is_checked(*assign, assign_list, 0));

    // Opened again for the same or another sub-account: the same window, emptied.
    EXPECT_EQ(open_merchant_assignment(*page), assign);
    // The window is reused rather than created again, and its list is cleared.
    EXPECT_EQ(assign->list_view_count(assign_list), 0);
}

// The server drops the assignment window's connection while the window stands idle: the list button
// reads on it, opened again, and nothing is told.
TEST_F(PermissionsPageTest, AssignmentListAfterTheServerDroppedTheWindowsConnection) {
    // Set directly, as the menu would, so the window can be created without the page.
    assign_sub_user() = "li";
    ui::Window* assign = create_merchant_assign_window();
    ASSERT_NE(assign, nullptr);
    assign->show();
    // The connection opened last on this test's database: the one the window opened for itself.
    const std::string id = query_scalar(conn, "SELECT MAX(ID) FROM information_schema.PROCESSLIST WHERE DB = "
                                              "DATABASE() AND ID <> CONNECTION_ID()");
    // Kills the window's own connection; pressing 按钮2 must reconnect, list all three merchants and
    // show no message.
    ASSERT_TRUE(db_execute(conn, "KILL " + id));
    assign->press(form::MerchantAssignWindow::按钮2);
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    EXPECT_EQ(assign->list_view_count(assign_list), 3);
}

TEST_F(PermissionsPageTest, ClickOnACheckBoxIsTheUsersChange) {
    assign_sub_user() = "li";
    ui::Window* assign = create_merchant_assign_window();
    ASSERT_NE(assign, nullptr);
    assign->show();
    assign->press(form::MerchantAssignWindow::按钮2);
    auto* view = qobject_cast<QTreeView*>(assign->control(assign_list));
    // Column 0 of row 2 holds the check box; the clicks are aimed at this cell.
    const QRect cell = view->visualRect(view->model()->index(2, 0));
    std::vector<std::pair<int, bool>> changes;
    ui::on_list_check_changed(*assign, assign_list,
                              [&](int row, bool checked) { changes.emplace_back(row, checked); });
    // Off the box: only selects.
    QPoint off = cell.center() + QPoint(cell.width() / 4, 0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, off, view->viewport()->mapToGlobal(off), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
    EXPECT_TRUE(changes.empty());
    // On the box.
    for (int x = cell.left(); x < cell.left() + 30 && changes.empty(); ++x) {
        QPoint on(x, cell.center().y());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, on, view->viewport()->mapToGlobal(on), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &e);
        }
    }
    ASSERT_EQ(changes.size(), 1u);
    // The callback gets the row and its new state, here row 2 checked.
    EXPECT_EQ(changes[0], std::make_pair(2, true));
    EXPECT_TRUE(ui::list_view_is_checked(*assign, assign_list, 2));
    // Setting from code raises nothing.
    ui::list_view_set_check(*assign, assign_list, 2, false);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_FALSE(ui::list_view_is_checked(*assign, assign_list, 2));
    // Row 7 is past the three rows and reads as unchecked.
    EXPECT_FALSE(ui::list_view_is_checked(*assign, assign_list, 7));
}
