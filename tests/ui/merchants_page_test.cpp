/*
 * Drives the merchants page of the main window against a test database, checking its combo list,
 * labels, buttons and messages for a main account and a sub-account. The fixture seeds three
 * merchants under two providers and gives the first two their side rows. It then builds and shows
 * the main window. Most tests reload the list and choose an item first, because the page's buttons
 * act on the merchant held in the shared selected_merchant() state. Messages and yes/no answers
 * pass through the fixture's messages and answers queues, so a test queues an answer before the
 * press that asks for it.
 */
#include "admin/merchants_page.h"
#include "admin/selected_merchant.h"
#include "core/gbk_text.h"
#include "form/MerchantWindow.h"
#include "form/MerchantsPage.h"
#include "form/StaffWindow.h"
#include "ui_fixture.h"

#include <QLabel>
#include <QTimer>
#include <functional>

using namespace pc;
using pc::test::query_scalar;
using pc::test::WindowTest;

namespace {

// A1 and B2 belong to provider p and C3 to provider q. B2 and C3 both name sub-admin s, so only a
// filter on provider as well as sub-account keeps C3 out of s's list.
class MerchantsPageTest : public pc::test::MainWindowFixture {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // selected_merchant() lives for the whole process. It is cleared here before login and
        // again in TearDown, so a choice made in one test cannot carry into the next.
        selected_merchant() = SelectedMerchant{};
        log_in_main_account();
        // log_in_main_account can skip or fail fatally; returning here keeps the table work below
        // from running after that.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Only these three side tables are emptied, so the rows_of counts start from the seeded
        // rows alone.
        for (const char* table : {"zqv_shop_tools", "zqv_shop_sub_member", "zqv_shop_paylog"}) {
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
        using namespace pc::test;
        insert_merchant(
            conn, {.user = "u1", .passwd = "x", .shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p"});
        insert_merchant(conn, {.user = "u2",
                               .passwd = "x",
                               .shopid = "B2",
                               .shopname = "b_shop",
                               .cj_name = "p",
                               .sub_admin = "s"});
        insert_merchant(conn, {.user = "u3",
                               .passwd = "x",
                               .shopid = "C3",
                               .shopname = "c_shop",
                               .cj_name = "q",
                               .sub_admin = "s"});
        // Only A1 and B2 get these extra rows, which the delete test reads as "1111" through
        // rows_of. C3 keeps only its merchant row.
        for (const char* id : {"A1", "B2"}) {
            insert_channel_config(conn, {.shopid = id, .cj_name = "p"});
            pc::test::insert_staff(conn, {.shopid = id});
            insert_payment(conn, {.Shopid = id});
        }
        // main is used only after this check, so a fatal failure in create_main stops SetUp before
        // show.
        create_main();
        if (HasFatalFailure()) {
            return;
        }
        main->show();
    }

    void TearDown() override {
        selected_merchant() = SelectedMerchant{};
        WindowTest::TearDown();
    }

    // What a user's choice of an item raises.
    void choose(int index) { pc::test::choose_item(*main, form::MerchantsPage::组合框2, index); }

    // Returns the combo's item texts in list order, so a test can compare the whole list in one
    // check.
    std::vector<std::string> items() {
        std::vector<std::string> out;
        for (int i = 0; i < main->combo_count(form::MerchantsPage::组合框2); ++i) {
            out.push_back(main->combo_item(form::MerchantsPage::组合框2, i));
        }
        return out;
    }

    // Appends each table's COUNT(*) text in the fixed order member, tools, sub_member, paylog. One
    // row per table gives "1111", and a full delete gives "0000". The id is pasted into the SQL,
    // so only literal test ids are passed.
    std::string rows_of(const char* id) {
        std::string counts;
        for (const char* table :
             {"zqv_shop_member", "zqv_shop_tools", "zqv_shop_sub_member", "zqv_shop_paylog"}) {
            counts += query_scalar(conn, std::string("SELECT COUNT(*) FROM ") + table + " WHERE shopid = '" +
                                             id + "'");
        }
        return counts;
    }
};

} // namespace

// Checks the loaded form's size, a few control rectangles and captions, and that both merchant
// labels are empty before any choice.
TEST_F(MerchantsPageTest, FormAsDesigned) {
    EXPECT_EQ(main->control(form::MerchantsPage::MerchantsPage)->size(), QSize(728, 544));
    EXPECT_EQ(main->control(form::MerchantsPage::组合框2)->geometry(), QRect(224, 154, 136, 20));
    EXPECT_EQ(main->control(form::MerchantsPage::按钮9)->geometry(), QRect(154, 312, 88, 32));
    EXPECT_EQ(main->text(form::MerchantsPage::按钮9), gbk("绑汇总OPENID"));
    EXPECT_EQ(main->text(form::MerchantsPage::按钮7), gbk("修改商户"));
    EXPECT_EQ(main->text(form::MerchantsPage::透明标签33),
              gbk("* 尽量精准输入商户名称，下方还需\n\n再次选一次"));
    EXPECT_EQ(main->text(form::MerchantsPage::商户ID), "");
    EXPECT_EQ(main->text(form::MerchantsPage::商户登录名), "");
}

TEST_F(MerchantsPageTest, ReloadListsTheAccountsMerchantsWithNoneCurrent) {
    // The main account lists provider p's A1 and B2 in that order. The reload leaves index -1, so
    // nothing is chosen yet.
    reload_merchant_combo(*main);
    EXPECT_EQ(items(), (std::vector<std::string>{gbk("一号店"), "b_shop"}));
    EXPECT_EQ(main->combo_index(form::MerchantsPage::组合框2), -1);

    // A sub-account with the merchants page open: its provider's merchants assigned to it, not the
    // merchant another provider gave to a sub-account of the same name.
    login_state().is_main_account = 0;
    login_state().sub_user = "s";
    login_state().flags.is_shanghu = 1;
    store_account_row(conn);
    show_merchants_page(*main); // the page form alone has no tab control: only the reload shows
    EXPECT_EQ(items(), (std::vector<std::string>{"b_shop"}));
}

TEST_F(MerchantsPageTest, ChoosingAMerchantShowsItsIdAndLogin) {
    reload_merchant_combo(*main);
    // Item 1 is b_shop. Choosing it fills selected_merchant() with its name and id, and fills the
    // labels with the id and the login of the u2 row.
    choose(1);
    EXPECT_EQ(selected_merchant().selected_shopname, "b_shop");
    EXPECT_EQ(selected_merchant().selected_shopid, "B2");
    EXPECT_EQ(main->text(form::MerchantsPage::商户ID), "B2");
    EXPECT_EQ(main->text(form::MerchantsPage::商户登录名), "u2");

    // The row went away after the list was filled: nothing is chosen, and the labels say so.
    ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_member WHERE shopid = 'A1'"));
    // The choice looks the name up in the database when it is made, not in the list. A row deleted
    // after the reload therefore yields an empty selection and blank labels.
    choose(0);
    EXPECT_EQ(selected_merchant().selected_shopname, "");
    EXPECT_EQ(selected_merchant().selected_shopid, "");
    EXPECT_EQ(main->text(form::MerchantsPage::商户ID), "");
    EXPECT_EQ(main->text(form::MerchantsPage::商户登录名), "");
}

// What the page shows after a search is what its buttons act on: the found entry is chosen.
TEST_F(MerchantsPageTest, SearchChoosesTheFoundEntry) {
    reload_merchant_combo(*main);
    choose(0);
    // "b_" finds b_shop among p's merchants, so item 1 becomes current and is chosen as though the
    // user had picked it.
    main->set_text(form::MerchantsPage::商户搜索框, "b_");
    main->press(form::MerchantsPage::按钮13);
    EXPECT_EQ(main->combo_index(form::MerchantsPage::组合框2), 1);
    EXPECT_EQ(selected_merchant().selected_shopname, "b_shop");
    EXPECT_EQ(selected_merchant().selected_shopid, "B2");
    EXPECT_EQ(main->text(form::MerchantsPage::商户ID), "B2");
    EXPECT_EQ(main->text(form::MerchantsPage::商户登录名), "u2");

    // Another provider's merchant is not found: the current item and the choice stay.
    main->set_text(form::MerchantsPage::商户搜索框, "c_");
    // c_shop exists but under provider q, so the search finds nothing. The index and the selection
    // stay on B2, and no message is raised (see the last check).
    main->press(form::MerchantsPage::按钮13);
    EXPECT_EQ(main->combo_index(form::MerchantsPage::组合框2), 1);
    EXPECT_EQ(selected_merchant().selected_shopid, "B2");

    // The empty text finds the first of the account's merchants.
    main->set_text(form::MerchantsPage::商户搜索框, "");
    // Empty text finds the first item, A1, and the id label follows it.
    main->press(form::MerchantsPage::按钮13);
    EXPECT_EQ(main->combo_index(form::MerchantsPage::组合框2), 0);
    EXPECT_EQ(main->text(form::MerchantsPage::商户ID), "A1");
    EXPECT_TRUE(messages.empty());
}

TEST_F(MerchantsPageTest, ResetNeedsAChoiceThenStoresTheDefaultDigest) {
    reload_merchant_combo(*main);
    // With nothing chosen, 按钮5 shows only the choose-first message and writes nothing.
    main->press(form::MerchantsPage::按钮5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选择商户名称"));

    choose(0);
    main->press(form::MerchantsPage::按钮5);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("已将当前商户密码重置为790862"));
    EXPECT_EQ(messages[1].title, gbk("信息："));
    // Only A1's passwd changes, to the MD5 hex of the password named in the message; B2 keeps its
    // seeded "x".
    EXPECT_EQ(query_scalar(conn, "SELECT passwd FROM zqv_shop_member WHERE shopid = 'A1'"),
              md5_hex("790862"));
    EXPECT_EQ(query_scalar(conn, "SELECT passwd FROM zqv_shop_member WHERE shopid = 'B2'"), "x");
    // After a reset the page reloads. The selection is gone, so a second press asks for a choice
    // again.
    EXPECT_EQ(main->combo_index(form::MerchantsPage::组合框2), -1); // reloaded: nothing is chosen any more
    EXPECT_EQ(main->text(form::MerchantsPage::商户ID), "");
    main->press(form::MerchantsPage::按钮5);
    EXPECT_EQ(messages.back().text, gbk("请先选择商户名称"));

    // The password comes from the settings.
    choose(0);
    // The setting is swapped for this one press and restored right after it, so the shared
    // settings are back before any check.
    const std::string saved = app_settings().merchant_default_password;
    app_settings().merchant_default_password = "123456";
    main->press(form::MerchantsPage::按钮5);
    app_settings().merchant_default_password = saved;
    EXPECT_EQ(messages.back().text, gbk("已将当前商户密码重置为123456"));
    EXPECT_EQ(query_scalar(conn, "SELECT passwd FROM zqv_shop_member WHERE shopid = 'A1'"),
              md5_hex("123456"));
}

TEST_F(MerchantsPageTest, DeleteAsksThenClearsFourTables) {
    reload_merchant_combo(*main);
    main->press(form::MerchantsPage::按钮6);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选择商户名称"));

    choose(0);
    // The queued no is used by the yes/no question this press raises. With no, nothing is deleted
    // and all four counts stay "1111".
    answers.push_back(ui::answer_no);
    main->press(form::MerchantsPage::按钮6);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("慎重！！！确定删除商户？这将会清空全部数据且无法恢复！！"));
    EXPECT_EQ(messages[1].title, gbk("删除警告！"));
    EXPECT_EQ(messages[1].buttons, ui::MessageButtons::yes_no);
    EXPECT_EQ(messages[1].icon, ui::MessageIcon::none);
    EXPECT_EQ(rows_of("A1"), "1111");

    answers.push_back(ui::answer_yes);
    main->press(form::MerchantsPage::按钮6);
    // Yes adds two messages: the question at index 2 and the success note at index 3.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[3].text, gbk("当前商户清空删除成功！"));
    // Only A1's rows go, in all four tables. B2 keeps its four rows, and the reloaded list drops
    // A1.
    EXPECT_EQ(rows_of("A1"), "0000");
    EXPECT_EQ(rows_of("B2"), "1111");
    EXPECT_EQ(items(), (std::vector<std::string>{"b_shop"}));
    // The reload leaves nothing chosen: deleting again runs nothing and asks for a choice.
    EXPECT_EQ(main->text(form::MerchantsPage::商户ID), "");
    EXPECT_EQ(main->text(form::MerchantsPage::商户登录名), "");
    main->press(form::MerchantsPage::按钮6);
    EXPECT_EQ(messages.back().text, gbk("请先选择商户名称"));
    EXPECT_EQ(rows_of("B2"), "1111");
}

TEST_F(MerchantsPageTest, ANameWithoutARowCannotBeDeletedOrStaffed) {
    // A payment row with an empty Shopid is seeded, so a delete run with an empty selected id
    // would be seen removing it.
    pc::test::insert_payment(conn, {.Shopid = ""});
    reload_merchant_combo(*main);
    ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_member WHERE shopid = 'A1'"));
    // A1's row is deleted after the list was filled, so choosing item 0 leaves the selected id
    // empty. The delete then refuses, and the stray row with the empty id remains.
    choose(0);
    main->press(form::MerchantsPage::按钮6);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选择商户名称"));
    EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_paylog WHERE Shopid = ''"), "1");
    // 按钮4 refuses with its own message for the same empty selection.
    main->press(form::MerchantsPage::按钮4);
    EXPECT_EQ(messages.back().text, gbk("请先选择商户名称再新增"));
}

TEST_F(MerchantsPageTest, WindowButtonsNeedAChoice) {
    // There is no reload and no choice. Each window button answers with its own refusal.
    main->press(form::MerchantsPage::按钮4);
    main->press(form::MerchantsPage::按钮7);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, gbk("请先选择商户名称再新增"));
    EXPECT_EQ(messages[1].text, gbk("先选择商户再修改！"));
}

TEST_F(MerchantsPageTest, AddAndStaffButtonsOpenTheirWindowsModally) {
    reload_merchant_combo(*main);
    choose(0);
    // The loop runs once for 按钮3, expecting MerchantWindow, and once for 按钮4, expecting
    // StaffWindow.
    for (const char* button : {form::MerchantsPage::按钮3, form::MerchantsPage::按钮4}) {
        QString seen;
        bool modal = false;
        // A zero-time single shot runs only when an event loop spins, that is, inside the modal
        // loop that press starts. It records the active modal widget and closes it so that press
        // can return.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                seen = w->objectName();
                modal = w->isModal();
                w->close();
            }
        });
        main->press(button);
        EXPECT_TRUE(modal) << button;
        EXPECT_EQ(seen, std::string(button) == form::MerchantsPage::按钮3
                            ? form::MerchantWindow::MerchantWindow
                            : form::StaffWindow::StaffWindow);
    }
}

// With the server out of reach every action of the page says so once, and no list or label is filled
// as though the merchant had no rows.
TEST_F(MerchantsPageTest, LostServerIsToldOncePerAction) {
    reload_merchant_combo(*main);
    choose(0);
    // The real port is kept so it can be put back. Pointing the settings at a closed port makes
    // each new connection fail.
    const unsigned port = app_settings().database.port;
    app_settings().database.port = static_cast<unsigned>(pc::testing::closed_port());
    // The expected text is what db_failure_text gives for a connection that never opened.
    const std::string told = db_failure_text(DbConnection{});
    // The delete asks first, then tells the failure; nothing was removed.
    answers.push_back(ui::answer_yes);
    main->press(form::MerchantsPage::按钮6);
    // Message 0 is the delete question, answered by the queued yes, and message 1 is the failure.
    // rows_of then shows that nothing was removed.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, told);
    app_settings().database.port = port;
    EXPECT_EQ(rows_of("A1"), "1111");

    // The remaining actions are paired with names, so a failing one is named in the output.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"reset", [this] { main->press(form::MerchantsPage::按钮5); }},
        {"choose", [this] { choose(1); }},
        {"search", [this] { main->press(form::MerchantsPage::按钮13); }},
        {"reload", [this] { reload_merchant_combo(*main); }},
    };
    for (const auto& [name, act] : actions) {
        // Each starts from a filled list with a merchant chosen, then the server goes away.
        app_settings().database.port = port;
        reload_merchant_combo(*main);
        choose(0);
        app_settings().database.port = static_cast<unsigned>(pc::testing::closed_port());
        messages.clear();
        act();
        // ASSERT_GE guards the messages[0] read; the count check after it catches a second report
        // of the same failure.
        ASSERT_GE(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0].text, told) << name;
        EXPECT_EQ(messages.size(), 1u) << name;
    }
    // The last action is the reload, and its failure leaves the combo empty rather than refilled.
    EXPECT_EQ(main->combo_count(form::MerchantsPage::组合框2), 0);
    app_settings().database.port = port;
}
