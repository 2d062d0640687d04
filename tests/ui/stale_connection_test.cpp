// Windows that keep a connection open while they stand: the server drops it (a restart, a window left
// idle past wait_timeout), and the next press must still work; with the server out of reach it says
// so, and once the server is back another press works.
#include "admin/merchant_window.h"
#include "admin/merchants_page.h"
#include "app/profile_window.h"
#include "console/refund_password_window.h"
#include "core/gbk_text.h"
#include "form/MerchantWindow.h"
#include "form/MerchantsPage.h"
#include "form/ProfileWindow.h"
#include "form/RefundPasswordWindow.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace pc;
using pc::test::query_scalar;
using pc::test::WindowTest;
namespace fs = std::filesystem;

namespace {

class StaleConnectionTest : public WindowTest {
  protected:
    DbConnection conn;
    ui::Window* page = nullptr;
    fs::path folder = fs::temp_directory_path() / ("stale_connection_" + std::to_string(::getpid()));

    void SetUp() override {
        WindowTest::SetUp();
        PC_USE_TEST_DATABASE(conn);
        pc::test::insert_admin(conn,
                               {.user = "u", .passwd = md5_hex("secret"), .name = "p", .re_passwd = "old"});
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        login_state().login_user = "u";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ui::set_save_dialog_responder(
            [this](const ui::SaveDialogRequest&) { return (folder / "refund.txt").string(); });
        page = ui::Window::load(form::MerchantsPage::MerchantsPage);
        ASSERT_NE(page, nullptr);
        bind_merchants_page(*page);
        page->show();
    }

    void TearDown() override {
        ui::set_save_dialog_responder({});
        WindowTest::TearDown();
        fs::remove_all(folder);
    }

    // The connection opened last by this account: the one the window just opened for itself.
    std::string newest_connection() {
        return query_scalar(conn, "SELECT MAX(ID) FROM information_schema.PROCESSLIST WHERE USER = "
                                  "SUBSTRING_INDEX(CURRENT_USER(), '@', 1)");
    }
};

TEST_F(StaleConnectionTest, KilledConnectionIsReopenedBeforeTheAction) {
    struct Action {
        const char* name;
        std::function<ui::Window*()> open;
        std::function<void(ui::Window&)> act;
        const char* success;
        std::function<bool()> done; // the action's change is in the database
    };
    const Action actions[] = {
        {"profile password check", [] { return create_profile_window(); },
         [](ui::Window& w) {
             type(w, form::ProfileWindow::原密码, "secret");
             type(w, form::ProfileWindow::新密码, "n");
             type(w, form::ProfileWindow::确认密码, "n");
             w.press(form::ProfileWindow::按钮1);
         },
         "密码修改成功！！需要重新登录，请使用新密码！！",
         [this] { return query_scalar(conn, "SELECT passwd FROM zqv_admin_member") == md5_hex("n"); }},
        {"refund password", [] { return create_refund_password_window(); },
         [](ui::Window& w) { w.press(form::RefundPasswordWindow::按钮1); }, "写出成功！",
         [this] {
             const std::string stored = query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member");
             return stored != "old" && fs::exists(folder / "refund.txt");
         }},
        {"add merchant", [this] { return create_merchant_window(*page); },
         [](ui::Window& w) {
             w.set_text(form::MerchantWindow::shopname_编辑框, "new");
             w.set_text(form::MerchantWindow::shopid_编辑框, "N1");
             w.set_text(form::MerchantWindow::user, "nu");
             w.set_text(form::MerchantWindow::passwd, "pw");
             w.press(form::MerchantWindow::按钮1);
         },
         "添加成功！！",
         [this] { return query_scalar(conn, "SELECT COUNT(*) FROM zqv_shop_member") == "1"; }},
    };
    const DbParams reachable = app_settings().database;
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(db_execute(conn, "UPDATE zqv_admin_member SET passwd = '" + md5_hex("secret") +
                                         "', re_passwd = 'old'"));
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_member"));
        fs::remove(folder / "refund.txt");
        messages.clear();
        program_ends = 0;
        // A password change ends the program, whose clean-up forgets the login.
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        login_state().login_user = "u";
        store_account_row(conn);

        // Dropped, and the server out of reach: said as such, nothing changed, the window stays.
        ui::Window* window = a.open();
        ASSERT_NE(window, nullptr);
        QPointer<QWidget> widget = window->widget();
        const std::string id = newest_connection();
        ASSERT_TRUE(db_execute(conn, "KILL " + id));
        app_settings().database.port = 1;
        a.act(*window);
        app_settings().database = reachable;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
        EXPECT_FALSE(a.done());
        EXPECT_FALSE(closed(widget));

        // The server back: the same window, pressed again, reconnects and does its work.
        a.act(*window);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].text, gbk(a.success));
        EXPECT_TRUE(a.done());

        // A second window, its connection killed while it stands idle: the first press works.
        if (!closed(widget)) {
            window->close();
        }
        ASSERT_TRUE(db_execute(conn, "UPDATE zqv_admin_member SET passwd = '" + md5_hex("secret") +
                                         "', re_passwd = 'old'"));
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_member"));
        fs::remove(folder / "refund.txt");
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        login_state().login_user = "u";
        store_account_row(conn);
        window = a.open();
        ASSERT_NE(window, nullptr);
        QPointer<QWidget> second = window->widget();
        ASSERT_TRUE(db_execute(conn, "KILL " + newest_connection()));
        a.act(*window);
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[2].text, gbk(a.success));
        EXPECT_TRUE(a.done());
        if (!closed(second)) {
            window->close();
        }
    }
}

} // namespace
