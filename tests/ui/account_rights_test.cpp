// A sub-account whose flags close every page, reaching the admin pages' handlers by some other path
// than their disabled buttons: each handler refuses by itself and nothing in the database changes.
#include "admin/channel_config_page.h"
#include "admin/merchants_page.h"
#include "admin/openid_window.h"
#include "admin/qr_code_page.h"
#include "admin/selected_merchant.h"
#include "admin/sub_accounts_page.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "form/ChannelConfigPage.h"
#include "form/ChannelConfigWindow.h"
#include "form/MerchantWindow.h"
#include "form/MerchantsPage.h"
#include "form/OpenIdWindow.h"
#include "form/PermissionsPage.h"
#include "form/QrCodePage.h"
#include "form/RefundPasswordWindow.h"
#include "form/StaffWindow.h"
#include "form/SubAccountWindow.h"
#include "ui_fixture.h"

#include <QApplication>
#include <functional>

using namespace pc;
using pc::test::query_scalar;
using pc::test::WindowTest;

namespace {

// Fixture for one provider p with sub-accounts s and t. Each sub-account owns one merchant, and s
// also owns a channel configuration row. The logged-in user is s with no rights, and s's own
// merchant A1 is selected, so only the flags are left to refuse a handler.
class AccountRightsTest : public WindowTest {
  protected:
    // Connection to the test database. SetUp fills it and everything() reads it back.
    DbConnection conn;

    void SetUp() override {
        WindowTest::SetUp();
        PC_USE_TEST_DATABASE(conn);
        // Emptied first so that the rows inserted below are the only ones the handlers could
        // touch.
        for (const char* table : {"zqv_shop_tools", "zqv_shop_sub_member", "zqv_shop_paylog"}) {
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
        using namespace pc::test;
        insert_admin(conn, {.user = "boss", .passwd = "x", .name = "p", .re_passwd = "123456"});
        insert_sub_account(conn, {.sub_user = "s", .passwd = "pw", .cj_name = "p"});
        insert_sub_account(conn, {.sub_user = "t", .passwd = "pw", .cj_name = "p"});
        // u1 belongs to s and u2 to t, so each sub-account has a merchant row that a handler
        // skipping its check could change.
        insert_merchant(
            conn,
            {.user = "u1", .passwd = "x", .shopid = "A1", .shopname = "a", .cj_name = "p", .sub_admin = "s"});
        insert_merchant(
            conn,
            {.user = "u2", .passwd = "x", .shopid = "B2", .shopname = "b", .cj_name = "p", .sub_admin = "t"});
        insert_channel_config(
            conn, {.shopid = "A1", .shopname = "a", .cj_name = "p", .sub_admin = "s", .openid = "o1"});
        // The sub-account s of provider p, every flag 0, with its merchant chosen on the page.
        login_state().is_main_account = 0;
        login_state().provider_name = "p";
        login_state().sub_user = "s";
        login_state().flags = PermissionFlags{};
        selected_merchant() = SelectedMerchant{"a", "A1"};
    }

    // selected_merchant() is shared state, so the selection of A1 is cleared here rather than left
    // for the next test.
    void TearDown() override {
        selected_merchant() = SelectedMerchant{};
        WindowTest::TearDown();
    }

    // Joins the checksum column (field 1 of CHECKSUM TABLE's result) of five tables, each followed
    // by ";". Any write to one of those tables between two calls changes the returned string.
    std::string everything() {
        std::string dump;
        for (const char* table : {"zqv_admin_member", "zqv_shop_sub_admin", "zqv_shop_member",
                                  "zqv_shop_tools", "zqv_shop_sub_member"}) {
            RecordSet rs = db_query(conn, std::string("CHECKSUM TABLE ") + table);
            std::string sum;
            db_read_field(rs, 1, sum);
            db_free_result(rs);
            dump += sum + ";";
        }
        return dump;
    }

    // Loads a form, binds its handlers and shows it. A form that fails to load records a failure
    // naming it and returns null, so the caller can check all four pages together.
    ui::Window* page(const char* form, void (*bind)(ui::Window&)) {
        ui::Window* window = ui::Window::load(form);
        EXPECT_NE(window, nullptr) << form;
        if (window != nullptr) {
            bind(*window);
            window->show();
        }
        return window;
    }
};

} // namespace

TEST_F(AccountRightsTest, EveryAdminHandlerRefusesAClosedSubAccount) {
    ui::Window* merchants = page(form::MerchantsPage::MerchantsPage, bind_merchants_page);
    ui::Window* config = page(form::ChannelConfigPage::ChannelConfigPage, bind_channel_config_page);
    ui::Window* permissions = page(form::PermissionsPage::PermissionsPage, bind_permissions_page);
    ui::Window* qr = page(form::QrCodePage::QrCodePage, bind_qr_code_page);
    // Comes after all four page() calls, so every form that failed to load is reported before the
    // test stops.
    ASSERT_TRUE(merchants && config && permissions && qr);
    bind_push_openid_button(*merchants);
    // menu_choice is set to the item before the right-click and back to -1 afterwards. The popup
    // menu then picks this item, and later right-clicks are not driven by a stale choice.
    auto menu_item = [this](ui::Window* window, const char* list, int item) {
        return [this, window, list, item] {
            menu_choice = item;
            window->right_click(list);
            menu_choice = -1;
        };
    };
    // Each path is a different way into an admin handler, paired with a name that failure output
    // can print.
    const std::pair<const char*, std::function<void()>> paths[] = {
        {"search", [&] { merchants->press(form::MerchantsPage::按钮13); }},
        {"reset password", [&] { merchants->press(form::MerchantsPage::按钮5); }},
        {"delete merchant", [&] { merchants->press(form::MerchantsPage::按钮6); }},
        {"new staff", [&] { merchants->press(form::MerchantsPage::按钮4); }},
        {"add merchant", [&] { merchants->press(form::MerchantsPage::按钮3); }},
        {"modify merchant", [&] { merchants->press(form::MerchantsPage::按钮7); }},
        {"summary OPENID", [&] { merchants->press(form::MerchantsPage::按钮9); }},
        {"add configuration", menu_item(config, form::ChannelConfigPage::商户列表, 0)},
        {"change configuration", menu_item(config, form::ChannelConfigPage::商户列表, 1)},
        {"delete configuration", menu_item(config, form::ChannelConfigPage::商户列表, 2)},
        {"sub-account menu", menu_item(permissions, form::PermissionsPage::超级列表框4, 0)},
        {"refund password", [&] { permissions->press(form::PermissionsPage::按钮12); }},
        {"QR menu", menu_item(qr, form::QrCodePage::超级列表框5, 0)},
    };
    const std::string before = everything();
    for (const auto& [name, path] : paths) {
        messages.clear();
        // Two yes answers are queued, so a handler that asked for confirmation before its rights
        // check would be allowed to go on and write. The single-message check below would then
        // fail.
        answers = {ui::answer_yes, ui::answer_yes};
        path();
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0].text, no_right_text()) << name;
    }
    // Checksums are compared once, after all thirteen paths have run.
    EXPECT_EQ(everything(), before);
    // Nothing was opened either.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            for (const char* window :
                 {form::MerchantWindow::MerchantWindow, form::StaffWindow::StaffWindow,
                  form::ChannelConfigWindow::ChannelConfigWindow, form::OpenIdWindow::OpenIdWindow,
                  form::SubAccountWindow::SubAccountWindow,
                  form::RefundPasswordWindow::RefundPasswordWindow}) {
                EXPECT_NE(w->objectName(), window);
            }
        }
    }
    // The page buttons' own handlers do not show a closed page's contents.
    show_qr_code_page(*qr);
    reload_qr_merchant_list(*qr);
    EXPECT_EQ(qr->list_view_count(form::QrCodePage::超级列表框5), 0);
    show_permissions_page(*permissions);
    EXPECT_EQ(permissions->list_view_count(form::PermissionsPage::超级列表框4), 0);
}
