/*
 * Drives the channel configuration page and its edit window against the test database. SetUp logs
 * in a main account of provider p, fills WeChat and Alipay settings and seeds three merchants,
 * each with a zqv_shop_tools row: M1 and M2 belong to p (M2 under sub-account s1), and M3 belongs
 * to provider q. It then builds the main window and shows the page. Tests pick menu items through
 * menu_choice and right-clicks, find the edit window among the top-level widgets, and check the
 * recorded messages, the list rows and the table contents.
 */
#include "admin/channel_config_page.h"
#include "admin/channel_config_window.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "form/ChannelConfigPage.h"
#include "form/ChannelConfigWindow.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QTimer>

using namespace pc;
using pc::test::query_scalar;
using pc::test::WindowTest;

namespace {

// Name of the page's list control, shared by choose(), row_text() and the tests.
constexpr const char* list = form::ChannelConfigPage::商户列表;

class ChannelConfigPageTest : public pc::test::MainWindowFixture {
  protected:
    // Copy of app_settings() taken before SetUp changes it. TearDown puts it back, so later tests
    // see the original settings.
    Settings saved_settings;

    void SetUp() override {
        WindowTest::SetUp();
        log_in_main_account();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        saved_settings = app_settings();
        app_settings().default_wx_appid = "wxapp";
        app_settings().default_wx_mch_id = "1900";
        app_settings().default_wx_key = "k0";
        app_settings().alipay_auth_host = "openauth.example.com";
        app_settings().alipay_app_id = "2018";
        app_settings().alipay_auth_redirect = "https://cb.example.com/r.php";
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_tools"));
        using namespace pc::test;
        insert_merchant(conn, {.shopid = "M1", .shopname = gbk("一号店"), .cj_name = "p"});
        // With p logged in as the main account, M1 and M2 are listed and M3 is not. The list
        // therefore starts with two rows.
        insert_merchant(conn, {.shopid = "M2", .shopname = "two", .cj_name = "p", .sub_admin = "s1"});
        insert_merchant(conn, {.shopid = "M3", .shopname = "x", .cj_name = "q"});
        insert_channel_config(conn, {.store_id = "s1",
                                     .koubei_shopid = "k1",
                                     .auth_token = "t1",
                                     .wx_sub_mch_id = "11",
                                     .shopid = "M1",
                                     .shopname = gbk("一号店"),
                                     .cj_name = "p"});
        insert_channel_config(conn, {.store_id = "s2",
                                     .koubei_shopid = "k2",
                                     .auth_token = "t2",
                                     .wx_sub_mch_id = "22",
                                     .shopid = "M2",
                                     .shopname = "two",
                                     .cj_name = "p",
                                     .sub_admin = "s1"});
        insert_channel_config(conn, {.store_id = "s3",
                                     .koubei_shopid = "k3",
                                     .auth_token = "t3",
                                     .wx_sub_mch_id = "33",
                                     .shopid = "M3",
                                     .shopname = "x",
                                     .cj_name = "q"});
        // The main account carries no sub-account name into the page's queries.
        login_state().sub_user = "";
        create_main();
        if (HasFatalFailure()) {
            return;
        }
        show_channel_config_page(*main);
    }

    void TearDown() override {
        app_settings() = saved_settings;
        WindowTest::TearDown();
    }

    // choose(-1) opens the menu without picking an item, which only records its captions in
    // menu_captions.
    void choose(int item) {
        menu_choice = item;
        main->right_click(list);
        menu_choice = -1;
    }

    // Finds the top-level widget whose object name is the edit form's name and returns its direct
    // ui::Window child, or null if there is none. A closed window can stay top-level until
    // deleted, so callers first run delete_closed_windows().
    static ui::Window* open_config_window() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == form::ChannelConfigWindow::ChannelConfigWindow) {
                return w->findChild<ui::Window*>(QString(), Qt::FindDirectChildrenOnly);
            }
        }
        return nullptr;
    }

    // Runs pending deferred deletions, so windows that closed and were scheduled for deletion
    // leave the top-level list.
    static void delete_closed_windows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Joins the five columns of a row with "|". For example, row 0 reads "一号店|s1|k1|t1|11".
    std::string row_text(int row) {
        std::string s;
        for (int c = 0; c < 5; ++c) {
            s += (c ? "|" : "") + main->list_view_item_text(list, row, c);
        }
        return s;
    }
};

} // namespace

TEST_F(ChannelConfigPageTest, ListsTheAccountsRowsUnderItsRole) {
    EXPECT_EQ(main->list_view_column_count(list), 5);
    EXPECT_EQ(main->list_view_column_title(list, 3), gbk("支付宝授权"));
    ASSERT_EQ(main->list_view_count(list), 2);
    EXPECT_EQ(row_text(0), gbk("一号店") + "|s1|k1|t1|11");

    // Switches to sub-account s1 with the configuration flag set. After the reload, only s1's M2
    // row is listed.
    login_state().is_main_account = 0;
    login_state().sub_user = "s1";
    login_state().flags.is_peizhi = 1;
    store_account_row(conn);
    reload_channel_list(*main);
    ASSERT_EQ(main->list_view_count(list), 1);
    EXPECT_EQ(row_text(0), "two|s2|k2|t2|22");
}

TEST_F(ChannelConfigPageTest, MenuAndMissingSelection) {
    // No row is selected, so both "修改信息" and "删除数据" stop at the selection check and open no
    // window.
    choose(-1);
    EXPECT_EQ(menu_captions, (std::vector<std::string>{gbk("新增商户"), gbk("修改信息"), gbk("删除数据")}));
    choose(1);
    choose(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, gbk("请先选择一个商户！"));
    EXPECT_EQ(messages[1].text, gbk("请先选择一个商户！"));
    EXPECT_EQ(open_config_window(), nullptr);
}

TEST_F(ChannelConfigPageTest, DeleteAsksThenRemovesTheAccountsRowsOfTheName) {
    // A row of provider q with the same shop name "two" as M2. Deleting by name must leave it
    // alone.
    pc::test::insert_channel_config(conn, {.shopid = "Q9", .shopname = "two", .cj_name = "q"});
    main->list_select_row(list, 1);
    answers = {ui::answer_no};
    choose(2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("确定删除配置？？"));
    EXPECT_EQ(messages[0].title, gbk("删除商户配置"));
    EXPECT_EQ(messages[0].buttons, ui::MessageButtons::yes_no);
    EXPECT_EQ(messages[0].icon, ui::MessageIcon::none);
    EXPECT_EQ(main->list_view_count(list), 2);

    answers = {ui::answer_yes};
    choose(2);
    // There are three messages in all: the refused confirmation, the accepted one, and the success
    // notice.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].text, gbk("删除成功！"));
    ASSERT_EQ(main->list_view_count(list), 1);
    EXPECT_EQ(main->list_view_item_text(list, 0, 0), gbk("一号店"));
    // Provider q's row of the same name stays.
    EXPECT_EQ(query_scalar(conn, "SELECT GROUP_CONCAT(shopid) FROM zqv_shop_tools WHERE shopname = 'two'"),
              "Q9");
}

TEST_F(ChannelConfigPageTest, DeleteWithoutDatabaseFails) {
    main->list_select_row(list, 0);
    // The next connection goes to a port with nothing listening. Message 0 is the accepted
    // confirmation, and message 1 is the failure.
    app_settings().database.port = static_cast<unsigned>(pc::testing::closed_port());
    answers = {ui::answer_yes};
    choose(2);
    // The account's own row cannot be read again: the connection's failure, and nothing deleted.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
    EXPECT_EQ(messages[1].icon, ui::MessageIcon::error);
    EXPECT_EQ(main->list_view_count(list), 2);
}

// "修改信息" of a store's existing row needs none of the WeChat Pay settings a new row takes.
TEST_F(ChannelConfigPageTest, EditOfAnExistingRowNeedsNoWeChatSettings) {
    // With no WeChat merchant id set, the saved wx_mch_id is an empty string. CONCAT_WS keeps
    // empty strings, which gives the trailing "|" in "s9|k1|11|".
    app_settings().default_wx_key = "";
    app_settings().default_wx_mch_id = "";
    main->list_select_row(list, 0);
    choose(1);
    ui::Window* window = open_config_window();
    ASSERT_NE(window, nullptr);
    window->set_text(form::ChannelConfigWindow::外部门店, "s9");
    window->press(form::ChannelConfigWindow::按钮EX1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("新增或修改成功！"));
    EXPECT_EQ(query_scalar(conn,
                           "SELECT CONCAT_WS('|', store_id, koubei_shopid, wx_sub_mch_id, wx_mch_id) FROM "
                           "zqv_shop_tools WHERE shopid = 'M1'"),
              "s9|k1|11|");
    EXPECT_EQ(row_text(0), gbk("一号店") + "|s9|k1|t1|11");
}

TEST_F(ChannelConfigPageTest, EditFillsFromRowAndMerchantTable) {
    main->list_select_row(list, 0);
    choose(1);
    ui::Window* window = open_config_window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->text(form::ChannelConfigWindow::门店名称), gbk("一号店"));
    EXPECT_EQ(window->text(form::ChannelConfigWindow::沁付通商户ID), "M1");
    EXPECT_EQ(window->text(form::ChannelConfigWindow::外部门店), "s1");
    EXPECT_EQ(window->text(form::ChannelConfigWindow::口碑门店), "k1");
    EXPECT_EQ(window->text(form::ChannelConfigWindow::支付宝授权码), "t1");
    EXPECT_EQ(window->text(form::ChannelConfigWindow::微信商户号), "11");
    // The combo holds p's two merchants and starts with nothing chosen, even though the fields are
    // filled from M1's row.
    EXPECT_EQ(window->combo_count(form::ChannelConfigWindow::商户列表框), 2);
    EXPECT_EQ(window->combo_index(form::ChannelConfigWindow::商户列表框), -1);

    // Choosing a store changes only its name and shop id.
    auto* combo = qobject_cast<QComboBox*>(window->control(form::ChannelConfigWindow::商户列表框));
    ASSERT_NE(combo, nullptr);
    emit combo->activated(1);
    EXPECT_EQ(window->text(form::ChannelConfigWindow::门店名称), "two");
    EXPECT_EQ(window->text(form::ChannelConfigWindow::沁付通商户ID), "M2");
    EXPECT_EQ(window->text(form::ChannelConfigWindow::外部门店), "s1");

    window->press(form::ChannelConfigWindow::按钮EX2);
    ASSERT_EQ(opened_urls.size(), 1u);
    // The Alipay authorisation URL is built from alipay_auth_host, a fixed path and alipay_app_id.
    // The redirect is percent-encoded, so ":" becomes %3A and "/" becomes %2F.
    EXPECT_EQ(opened_urls[0], "https://openauth.example.com/oauth2/appToAppAuth.htm?app_id=2018&redirect_uri="
                              "https%3A%2F%2Fcb.example.com%2Fr.php");
    EXPECT_EQ(window->text(form::ChannelConfigWindow::门店名称), "two");
}

TEST_F(ChannelConfigPageTest, EditOfStoreWithoutMerchantIsRefused) {
    // Z1 has a channel row but no merchant row, so p's list shows it while the edit window cannot
    // find its merchant.
    pc::test::insert_channel_config(conn, {.shopid = "Z1", .shopname = "gone", .cj_name = "p"});
    reload_channel_list(*main);
    ASSERT_EQ(main->list_view_count(list), 3);
    for (int row = 0; row < 3; ++row) {
        if (main->list_view_item_text(list, row, 0) == "gone") {
            main->list_select_row(list, row);
        }
    }
    choose(1);
    // Deletion is run before looking, so a window that was made and then closed during the refusal
    // does not count as open.
    delete_closed_windows();
    EXPECT_EQ(open_config_window(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, merchant_not_own_text());
}

TEST_F(ChannelConfigPageTest, SubmitChecksFieldsThenWritesAndCloses) {
    ui::Window* window = create_channel_config_window(*main);
    ASSERT_NE(window, nullptr);
    window->show();
    window->press(form::ChannelConfigWindow::按钮EX1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("外部门店没有填"));

    pc::test::insert_merchant(conn, {.shopid = "N1", .shopname = "new", .cj_name = "p"});
    window->set_text(form::ChannelConfigWindow::门店名称, "new");
    window->set_text(form::ChannelConfigWindow::沁付通商户ID, "N1");
    window->set_text(form::ChannelConfigWindow::外部门店, "sn");
    window->set_text(form::ChannelConfigWindow::口碑门店, "kn");
    window->set_text(form::ChannelConfigWindow::支付宝授权码, "tn");
    // A sub-merchant number of "12x" makes the write fail. The window stays open with what was
    // typed.
    window->set_text(form::ChannelConfigWindow::微信商户号, "12x");
    window->press(form::ChannelConfigWindow::按钮EX1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("操作失败，请重试！"));
    EXPECT_EQ(open_config_window(), window);

    // A shop id typed that is not one of the account's merchants (another provider's, none at all, or
    // empty) is refused, and the other provider's row keeps its values.
    window->set_text(form::ChannelConfigWindow::微信商户号, "99");
    // Each refused shop id adds one message, bringing the count from 2 to 5. The row count stays
    // 3.
    for (const char* typed : {"M3", "NOBODY", ""}) {
        window->set_text(form::ChannelConfigWindow::沁付通商户ID, typed);
        window->press(form::ChannelConfigWindow::按钮EX1);
        EXPECT_EQ(messages.back().text, merchant_not_own_text()) << typed;
    }
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(query_scalar(conn, "SELECT CONCAT_WS('|', store_id, wx_sub_mch_id) FROM zqv_shop_tools WHERE "
                                 "shopid = 'M3'"),
              "s3|33");
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_tools"), "3");

    window->set_text(form::ChannelConfigWindow::沁付通商户ID, "N1");
    // Nor is a new row written without the WeChat Pay key from console.ini: the message names it.
    app_settings().default_wx_key = "";
    window->press(form::ChannelConfigWindow::按钮EX1);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_NE(messages[5].text.find(gbk("console.ini")), std::string::npos);
    EXPECT_NE(messages[5].text.find(gbk("[wechat] 节的 default_wx_key（微信支付密钥）没有设置")),
              std::string::npos)
        << gbk_to_utf8(messages[5].text);
    EXPECT_EQ(messages[5].icon, ui::MessageIcon::warning);
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_tools"), "3");
    EXPECT_EQ(open_config_window(), window);
    app_settings().default_wx_key = "k0";
    window->press(form::ChannelConfigWindow::按钮EX1);
    ASSERT_EQ(messages.size(), 7u);
    EXPECT_EQ(messages[6].text, gbk("新增或修改成功！"));
    delete_closed_windows();
    EXPECT_EQ(open_config_window(), nullptr);
    // Saving closes the window and reloads the list, which now has three rows: M1, M2 and N1.
    ASSERT_EQ(main->list_view_count(list), 3);
    DbConnection check = open_database();
    ASSERT_TRUE(db_execute(check,
                           "SELECT CONCAT_WS('|', store_id, wx_key, wx_appid, wx_mch_id, wx_sub_mch_id, "
                           "shopname, cj_name) FROM zqv_shop_tools WHERE shopid = 'N1'"));
    RecordSet rs = db_store_result(check);
    std::string row;
    db_read_field(rs, 0, row);
    // The key, appid and merchant id come from the settings, the sub-merchant number 99 is the
    // typed value, and cj_name is the logged-in provider p.
    EXPECT_EQ(row, "sn|k0|wxapp|1900|99|new|p");
}

TEST_F(ChannelConfigPageTest, AddOpensModallyWithTheAccountsStores) {
    int stores = -1;
    // choose(0) opens the window modally and returns only after it closes. The zero-delay timer
    // runs inside that modal loop, counts the stores and closes the window; stores stays -1 if no
    // window was found.
    QTimer::singleShot(0, [&stores] {
        if (ui::Window* window = open_config_window()) {
            stores = window->combo_count(form::ChannelConfigWindow::商户列表框);
            window->close();
        }
    });
    choose(0);
    EXPECT_EQ(stores, 2);
    delete_closed_windows();
    EXPECT_EQ(open_config_window(), nullptr);
}

TEST_F(ChannelConfigPageTest, AuthorisationThatNoBrowserOpensIsTold) {
    main->list_select_row(list, 0);
    choose(1);
    ui::Window* window = open_config_window();
    ASSERT_NE(window, nullptr);
    // Makes the fixture's URL opener report failure. The URL is still recorded, and the message
    // has to quote it in full.
    browser_opens = false;
    window->press(form::ChannelConfigWindow::按钮EX2);
    ASSERT_EQ(opened_urls.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("无法打开浏览器，请复制以下地址到浏览器中打开：\n") + opened_urls[0]);
}
