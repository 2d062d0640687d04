/*
 * Tests the merchant window against a page holding A1, which has Huabei set and a channel row, and
 * B2, which has neither. The clock is fixed at 2018-08-01 22:05:09. An add window proposes a
 * date-based shop id, checks its boxes in order and the login through the server, writes the
 * member row and reloads the page's combo. A modify window is filled from the chosen merchant,
 * keeps its account boxes read-only and writes both tables. It does not open when another
 * session's lock keeps its settings from being read.
 */
#include "admin/merchant_window.h"
#include "admin/merchants_page.h"
#include "core/date_time.h"
#include "core/gbk_text.h"
#include "form/MerchantWindow.h"
#include "form/MerchantsPage.h"
#include "ui_fixture.h"
#include "window_input.h"

using namespace pc;
using pc::test::query_scalar;

namespace {

class MerchantWindowTest : public pc::test::PageFixture {
  protected:
    // Both merchants and A1's channel row are inserted before the page loads, so the reload lists
    // both. The test clock stays set, which the proposed shop id and the stored time depend on.
    void set_up_page() override {
        using namespace pc::test;
        insert_merchant(conn, {.user = "u1",
                               .shopid = "A1",
                               .shopname = gbk("一号店"),
                               .cj_name = "p",
                               .huabei = 1,
                               .shouxufei = 1});
        insert_merchant(conn, {.user = "u2", .shopid = "B2", .shopname = "b_shop", .cj_name = "p"});
        insert_channel_config(
            conn,
            {.shopid = "A1", .cj_name = "p", .huabei_mini = "100", .huabei_max = "5000", .huabei12 = 1});
        set_test_clock(make_date_time(2018, 8, 1, 22, 5, 9));
        load_page(form::MerchantsPage::MerchantsPage, bind_merchants_page);
        page->show();
        reload_merchant_combo(*page);
    }

    void choose(int index) { pc::test::choose_item(*page, form::MerchantsPage::组合框2, index); }

    // The window is shown only when one was created; callers assert on null.
    ui::Window* add_window() {
        ui::Window* window = create_merchant_window(*page);
        if (window != nullptr) {
            window->show();
        }
        return window;
    }
};

} // namespace

TEST_F(MerchantWindowTest, AddWindowStartsWithAFreeShopId) {
    ui::Window* window = add_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->widget()->size(), QSize(666, 459));
    EXPECT_EQ(window->title(), gbk("添加商户账号"));
    const std::string id = window->text(form::MerchantWindow::shopid_编辑框);
    // The proposed id is 16 characters and starts with the clock's date, 20180801 for 2018-08-01.
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.substr(0, 8), "20180801");
    // Each Huabei combo starts at 请选择 with three items; index 2 of 花呗手续费 is 商家.
    for (const char* combo : {form::MerchantWindow::花呗分期, form::MerchantWindow::花呗手续费,
                              form::MerchantWindow::花呗6期, form::MerchantWindow::花呗12期}) {
        EXPECT_EQ(window->text(combo), gbk("请选择")) << combo;
        EXPECT_EQ(window->combo_count(combo), 3) << combo;
    }
    EXPECT_EQ(window->combo_item(form::MerchantWindow::花呗手续费, 2), gbk("商家"));
    EXPECT_EQ(window->text(form::MerchantWindow::user), "");
}

TEST_F(MerchantWindowTest, AddWritesTheMerchantAndReloadsThePage) {
    ui::Window* window = add_window();
    // QPointer becomes null once the widget is destroyed, so it can still be tested after the
    // window closes itself on success.
    QPointer<QWidget> widget = window->widget();
    window->set_text(form::MerchantWindow::shopname_编辑框, gbk("新店"));
    window->set_text(form::MerchantWindow::shopid_编辑框, "N1");
    window->set_text(form::MerchantWindow::user, "new");
    window->set_text(form::MerchantWindow::passwd, "pw");
    // 花呗分期 index 1 and 花呗手续费 index 2 are stored as huabei 1 and shouxufei 1.
    window->combo_select(form::MerchantWindow::花呗分期, 1);
    window->combo_select(form::MerchantWindow::花呗手续费, 2);
    window->combo_select(form::MerchantWindow::花呗6期, 1); // not written when adding
    window->press(form::MerchantWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("添加成功！！"));
    // The password is stored as MD5 hex and the time without zero padding. The name goes into both
    // shopname and name, and cj_name is the account's p. The trailing '|' shows sub_admin is an
    // empty string, not NULL, because CONCAT_WS leaves NULLs out.
    EXPECT_EQ(
        query_scalar(conn,
                     "SELECT CONCAT_WS('|', user, passwd, time, shopname, cj_name, name, huabei, shouxufei, "
                     "sub_admin) FROM zqv_shop_member WHERE shopid = 'N1'"),
        gbk("new|") + md5_hex("pw") + gbk("|2018-8-1 22:05:09|新店|p|新店|1|1|"));
    // The reloaded combo holds three entries, with the new merchant last.
    EXPECT_EQ(page->combo_count(form::MerchantsPage::组合框2), 3);
    EXPECT_EQ(page->combo_item(form::MerchantsPage::组合框2, 2), gbk("新店"));
    EXPECT_TRUE(closed(widget));
}

TEST_F(MerchantWindowTest, SubAccountAddCarriesItsName) {
    // The test acts as sub-account s. The added row then carries sub_admin s and Huabei 0|0, since
    // no Huabei choice was made.
    login_state().is_main_account = 0;
    login_state().sub_user = "s";
    login_state().flags.is_shanghu = 1;
    store_account_row(conn);
    ui::Window* window = add_window();
    window->set_text(form::MerchantWindow::shopname_编辑框, "sub_shop");
    window->set_text(form::MerchantWindow::shopid_编辑框, "S1");
    window->set_text(form::MerchantWindow::user, "subs");
    window->set_text(form::MerchantWindow::passwd, "pw");
    window->press(form::MerchantWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("添加成功！！"));
    EXPECT_EQ(query_scalar(
                  conn,
                  "SELECT CONCAT_WS('|', cj_name, sub_admin, huabei, shouxufei, passwd) FROM zqv_shop_member "
                  "WHERE shopid = 'S1'"),
              "p|s|0|0|" + md5_hex("pw"));
    // The sub-account's list: the new merchant.
    EXPECT_EQ(page->combo_item(form::MerchantsPage::组合框2, 0), "sub_shop");
}

TEST_F(MerchantWindowTest, AddRefusesEmptyBoxesAndTakenLoginsAndKeepsTheWindow) {
    ui::Window* window = add_window();
    QPointer<QWidget> widget = window->widget();
    // The proposed shop id is cleared first, so all four boxes start empty.
    window->set_text(form::MerchantWindow::shopid_编辑框, "");
    // Each empty box is named, in the window's order; nothing is written.
    const std::pair<const char*, const char*> boxes[] = {
        {form::MerchantWindow::shopname_编辑框, "商户名称不能为空！"},
        {form::MerchantWindow::shopid_编辑框, "商户门店ID不能为空！"},
        {form::MerchantWindow::user, "登录账号不能为空！"},
        {form::MerchantWindow::passwd, "登录密码不能为空！"},
    };
    // Each press reports the first empty box. Filling that box lets the next press reach the
    // following one, so four presses give four messages.
    for (const auto& [box, told] : boxes) {
        window->press(form::MerchantWindow::按钮1);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, gbk(told)) << box;
        window->set_text(box, box == std::string(form::MerchantWindow::shopid_编辑框) ? "F1" : "fresh");
    }
    EXPECT_EQ(messages.size(), 4u);

    // The server's lookup decides: u1 in any letter case or with trailing blanks is taken.
    for (const char* login : {"u1", "U1", "u1  "}) {
        window->set_text(form::MerchantWindow::user, login);
        window->press(form::MerchantWindow::按钮1);
        EXPECT_EQ(messages.back().text, gbk("登录账号不可重复！")) << login;
    }
    // The three taken logins bring the count to 7.
    EXPECT_EQ(messages.size(), 7u);

    // A shop id longer than the column holds is refused by the server.
    window->set_text(form::MerchantWindow::user, "fresh");
    // A 20-character id is too long for the column. The generic failure is told, the window stays
    // open with its input, and no row is added.
    window->set_text(form::MerchantWindow::shopid_编辑框, "12345678901234567890");
    window->press(form::MerchantWindow::按钮1);
    ASSERT_EQ(messages.size(), 8u);
    EXPECT_EQ(messages[7].text, gbk("添加失败！！"));
    EXPECT_FALSE(closed(widget));
    EXPECT_EQ(window->text(form::MerchantWindow::user), "fresh");
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_member"), "2");
}

TEST_F(MerchantWindowTest, ModifyIsPrefilledFromTheChosenMerchant) {
    choose(0);
    ui::Window* window = open_merchant_window_for_edit(*page);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->is_visible());
    // The window is not modal, so a second one can open while it is shown.
    EXPECT_FALSE(window->widget()->isModal());
    EXPECT_EQ(window->text(form::MerchantWindow::shopname_编辑框), gbk("一号店"));
    EXPECT_EQ(window->text(form::MerchantWindow::shopid_编辑框), "A1");
    EXPECT_EQ(window->text(form::MerchantWindow::user), "u1");
    // The password box is left empty rather than filled from the stored hash.
    EXPECT_EQ(window->text(form::MerchantWindow::passwd), "");
    EXPECT_EQ(window->text(form::MerchantWindow::花呗分期), gbk("开启"));
    EXPECT_EQ(window->text(form::MerchantWindow::花呗手续费), gbk("商家"));
    EXPECT_EQ(window->text(form::MerchantWindow::最小限额), "100");
    EXPECT_EQ(window->text(form::MerchantWindow::最大限额), "5000");
    EXPECT_EQ(window->text(form::MerchantWindow::花呗6期), gbk("关闭"));
    EXPECT_EQ(window->text(form::MerchantWindow::花呗12期), gbk("开启"));

    // A merchant without a channel configuration row.
    choose(1);
    ui::Window* other = open_merchant_window_for_edit(*page);
    EXPECT_EQ(other->text(form::MerchantWindow::花呗分期), gbk("关闭"));
    // Without a channel row, B2 shows 关闭 and 用户 from its member row and empty limits.
    EXPECT_EQ(other->text(form::MerchantWindow::花呗手续费), gbk("用户"));
    EXPECT_EQ(other->text(form::MerchantWindow::最小限额), "");
    EXPECT_EQ(other->text(form::MerchantWindow::花呗6期), gbk("关闭"));
    EXPECT_EQ(other->text(form::MerchantWindow::花呗12期), gbk("关闭"));
    // The first window keeps what it was filled with.
    EXPECT_EQ(window->text(form::MerchantWindow::shopid_编辑框), "A1");
    EXPECT_TRUE(messages.empty());
}

// In modify mode the name, login and password boxes are shown only (no statement uses them): typing
// cannot change them. The shop id, the key of the update, and the Huabei boxes stay editable; in add
// mode every box is.
TEST_F(MerchantWindowTest, ModifyShowsTheAccountBoxesOnly) {
    choose(0);
    ui::Window* modify = open_merchant_window_for_edit(*page);
    ASSERT_NE(modify, nullptr);
    ui::Window* add = add_window();
    ASSERT_NE(add, nullptr);
    struct Case {
        const char* box;
        bool shown_only;
    };
    for (const Case& c :
         {Case{form::MerchantWindow::shopname_编辑框, true}, Case{form::MerchantWindow::user, true},
          Case{form::MerchantWindow::passwd, true}, Case{form::MerchantWindow::shopid_编辑框, false},
          Case{form::MerchantWindow::最小限额, false}, Case{form::MerchantWindow::最大限额, false}}) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(modify->is_read_only(c.box), c.shown_only);
        EXPECT_FALSE(add->is_read_only(c.box));
        // Each box is focused and sent a 9. A read-only box keeps its text and an editable one
        // changes; settle runs between focusing and typing.
        QWidget* box = modify->control(c.box);
        modify->widget()->activateWindow();
        box->setFocus();
        pc::test::settle();
        const std::string before = modify->text(c.box);
        pc::test::key_click(modify->widget(), Qt::Key_9, QStringLiteral("9"));
        EXPECT_EQ(modify->text(c.box) == before, c.shown_only) << modify->text(c.box);
    }
}

TEST_F(MerchantWindowTest, ModifyWritesBothTables) {
    choose(0);
    ui::Window* window = open_merchant_window_for_edit(*page);
    QPointer<QWidget> widget = window->widget();
    // 花呗分期 index 2 and 花呗手续费 index 0 are stored as huabei 0 and shouxufei 0.
    window->combo_select(form::MerchantWindow::花呗分期, 2);
    window->combo_select(form::MerchantWindow::花呗手续费, 0);
    window->set_text(form::MerchantWindow::最小限额, "1");
    window->set_text(form::MerchantWindow::最大限额, "2");
    window->combo_select(form::MerchantWindow::花呗6期, 1);
    window->combo_select(form::MerchantWindow::花呗12期, 0);
    // set_text still changes the read-only user box, but no statement uses it, so user stays u1.
    window->set_text(form::MerchantWindow::user, "ignored");
    window->press(form::MerchantWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("修改成功！！"));
    EXPECT_EQ(
        query_scalar(
            conn, "SELECT CONCAT_WS('|', user, huabei, shouxufei) FROM zqv_shop_member WHERE shopid = 'A1'"),
        "u1|0|0");
    // The limits are stored as typed, with huabei6 taken from index 1 and huabei12 from index 0.
    EXPECT_EQ(
        query_scalar(conn,
                     "SELECT CONCAT_WS('|', huabei_mini, huabei_max, huabei6, huabei12) FROM zqv_shop_tools "
                     "WHERE shopid = 'A1'"),
        "1|2|1|0");
    EXPECT_TRUE(closed(widget));
}

TEST_F(MerchantWindowTest, ModifyFailureTellsTheServersError) {
    choose(0);
    ui::Window* window = open_merchant_window_for_edit(*page);
    QPointer<QWidget> widget = window->widget();
    // Forty nines exceed the column, so the server's error follows the prefix and the window stays
    // open.
    window->set_text(form::MerchantWindow::最小限额, std::string(40, '9')); // longer than the column holds
    window->press(form::MerchantWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    const std::string prefix = gbk("修改失败！！错误信息：");
    EXPECT_EQ(messages[0].text.substr(0, prefix.size()), prefix);
    EXPECT_GT(messages[0].text.size(), prefix.size());
    EXPECT_FALSE(closed(widget));
}

TEST_F(MerchantWindowTest, EachWindowSubmitsInItsOwnMode) {
    choose(1);
    ui::Window* modify = open_merchant_window_for_edit(*page);
    // An add window opened and closed meanwhile does not turn the modify window into an add.
    ui::Window* add = add_window();
    QPointer<QWidget> add_widget = add->widget();
    add->close();
    EXPECT_TRUE(closed(add_widget));
    modify->combo_select(form::MerchantWindow::花呗分期, 1);
    modify->press(form::MerchantWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    // B2 has no channel configuration: its member row is changed, and the user is told the rest needs one.
    EXPECT_EQ(messages[0].text.substr(0, gbk("花呗分期和手续费承担方已修改").size()),
              gbk("花呗分期和手续费承担方已修改"));
    EXPECT_EQ(query_scalar(conn, "SELECT huabei FROM zqv_shop_member WHERE shopid = 'B2'"), "1");
    // The count stays 2, so the submit updated B2 and inserted nothing.
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_member"), "2");
}

// Settings given up behind another session's lock: the modify window does not open (told once), so
// no box that shows nothing read can be submitted over the stored settings. Once the lock is gone the
// window shows them, and a submit of what it shows leaves the rows as they were. The console's read
// time-out is cut to 2 s for the opening, so that the server gives the lookup up after a second.
TEST_F(MerchantWindowTest, ModifyWindowWhoseSettingsAreBusyDoesNotOpen) {
    // Reads A1's member and channel settings together, so one string covers every box the window
    // can write.
    const auto rows = [this] {
        return query_scalar(conn, "SELECT CONCAT_WS('|', m.huabei, m.shouxufei, t.huabei_mini, t.huabei_max, "
                                  "t.huabei6, t.huabei12) FROM zqv_shop_member m JOIN zqv_shop_tools t "
                                  "USING (shopid) WHERE shopid = 'A1'");
    };
    ASSERT_EQ(rows(), "1|1|100|5000|0|1");
    choose(0);
    DbConnection holder = open_database(app_settings().database);
    // A second connection holds a write lock on zqv_shop_tools, so the window's read of A1's
    // settings waits until the shortened time-out.
    ASSERT_TRUE(db_execute(holder, "LOCK TABLES zqv_shop_tools WRITE"));
    const DbParams usual = app_settings().database;
    app_settings().database.read_timeout_seconds = 2;
    ui::Window* window = open_merchant_window_for_edit(*page);
    // The usual settings are restored right after the attempt, so the second open and later
    // statements use the normal time-out.
    app_settings().database = usual;
    // The lock is released before any assertion can end the test, so the table is free for the
    // second open.
    ASSERT_TRUE(db_execute(holder, "UNLOCK TABLES"));
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(pc::test::shown_window(form::MerchantWindow::MerchantWindow), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    // The single message must contain the row-busy text.
    EXPECT_NE(messages[0].text.find(db_row_busy_text()), std::string::npos);

    window = open_merchant_window_for_edit(*page);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(form::MerchantWindow::最小限额), "100");
    // Submitting the boxes unchanged must write back the same values that were read at the start.
    window->press(form::MerchantWindow::按钮1);
    EXPECT_EQ(messages.back().text, gbk("修改成功！！"));
    EXPECT_EQ(rows(), "1|1|100|5000|0|1");
}
