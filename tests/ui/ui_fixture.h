#pragma once
// Window tests: the real forms, the test database, and the runtime's seams in place of the boxes,
// menus, browser and process end that a person would see.
#include "../db/test_database.h"
#include "../db/test_rows.h"
#include "../unit/local_http_server.h"
#include "app/console_windows.h"
#include "app/globals.h"
#include "core/database.h"
#include "core/date_time.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"
#include "core/program_exit.h"
#include "core/settings.h"
#include "runtime/message_box.h"
#include "runtime/popup_menu.h"
#include "runtime/shell.h"
#include "runtime/window.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pc::test {

class WindowTest : public ::testing::Test {
  protected:
    std::vector<ui::MessageRecord> messages;
    std::deque<int> answers; // answers for the next boxes; OK when empty
    std::vector<std::string> opened_urls;
    // What the browser seam answers: false plays a desktop where no browser can be started.
    bool browser_opens = true;
    int program_ends = 0;
    std::vector<std::string> menu_captions;
    int menu_choice = -1;
    // What the local web host serves as the version text and the announcement.
    std::string served_version = "201808011249";
    std::string served_announcement;
    std::unique_ptr<pc::testing::LocalHttpServer> web;

    void SetUp() override {
        init_globals();
        web = std::make_unique<pc::testing::LocalHttpServer>([this](const std::string& request) {
            std::string body;
            if (request.rfind("GET /fuwu.php ", 0) == 0) {
                body = served_version;
            } else if (request.rfind("GET /q_pay/gg.php ", 0) == 0) {
                body = served_announcement;
            }
            return pc::testing::http_response("200 OK", "", body);
        });
        app_settings().version_url = web->url("/fuwu.php");
        app_settings().announcement_url = web->url("/q_pay/gg.php");
        ui::set_message_responder([this](const ui::MessageRecord& record) {
            // The wait cursor marks a wait for the database only, never a box waiting for the user.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a message box under the wait cursor";
            messages.push_back(record);
            if (answers.empty()) {
                return ui::answer_ok;
            }
            int a = answers.front();
            answers.pop_front();
            return a;
        });
        ui::set_url_opener([this](const std::string& url) {
            opened_urls.push_back(url);
            return browser_opens;
        });
        set_process_terminator([this](int) { ++program_ends; });
        ui::set_menu_responder([this](const std::vector<std::string>& captions) {
            menu_captions = captions;
            return menu_choice;
        });
    }

    void TearDown() override {
        // Deleting one window can take others with it (a combo box's pop-up, say).
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->parentWidget() == nullptr) {
                windows.emplace_back(w);
            }
        }
        for (auto& w : windows) {
            delete w.data();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor outlived its wait";
        db_close(login_state().connection);
        ui::set_message_responder({});
        ui::set_url_opener({});
        ui::set_menu_responder({});
        set_process_terminator({});
        web.reset();
    }

    // Points the console at the test database; false (test skipped or failed) when there is none.
    bool use_test_database(DbConnection& conn) {
        DbParams params;
        if (!test_database_params(params)) {
            return false;
        }
        app_settings().database = params;
        conn = open_database(params);
        if (!conn) {
            return false;
        }
        // Every table starts empty: a shop id is taken while any row is still filed under it, so rows
        // another test left behind would change what this one sees.
        for (const char* table :
             {"zqv_admin_member", "zqv_shop_sub_admin", "zqv_shop_member", "zqv_shop_tools",
              "zqv_shop_sub_member", "zqv_shop_paylog", "zqv_shop_code", "lanxiu_refund_log"}) {
            db_execute(conn, std::string("DELETE FROM ") + table);
        }
        return true;
    }

    // Writes the logged-in account's own row as login_state() describes it, when the table lacks it, and
    // takes the row's mark into the state as a login would: the console reads that row again before
    // every action. A main account without a login name gets "u"; a sub-account's row gets the state's
    // flags.
    static void store_account_row(const DbConnection& conn) {
        LoginState& s = login_state();
        const std::string provider = "'" + db_escape(conn, s.provider_name) + "'";
        if (s.is_main_account == 1) {
            if (s.login_user.empty()) {
                s.login_user = "u";
            }
            const std::string row = " FROM zqv_admin_member WHERE user = '" + db_escape(conn, s.login_user) +
                                    "' AND name = " + provider;
            if (query_scalar(conn, "SELECT COUNT(*)" + row) == "0") {
                insert_admin(conn, {.user = s.login_user, .passwd = "x", .name = s.provider_name});
            }
            s.row_mark = account_row_mark(query_scalar(conn, "SELECT passwd" + row));
            return;
        }
        const PermissionFlags& f = s.flags;
        const std::string flags = std::to_string(f.is_zhangdan) + "," + std::to_string(f.is_shanghu) + "," +
                                  std::to_string(f.is_liushui) + "," + std::to_string(f.is_peizhi) + "," +
                                  std::to_string(f.is_quanma);
        const std::string name = "'" + db_escape(conn, s.sub_user) + "'";
        db_execute(
            conn,
            "INSERT INTO zqv_shop_sub_admin (sub_user, cj_name, is_zhangdan, is_shanghu, is_liushui, "
            "is_peizhi, is_quanma) VALUES (" +
                name + "," + provider + "," + flags +
                ") ON DUPLICATE KEY UPDATE cj_name = VALUES(cj_name), is_zhangdan = VALUES(is_zhangdan), "
                "is_shanghu = VALUES(is_shanghu), is_liushui = VALUES(is_liushui), is_peizhi = "
                "VALUES(is_peizhi), is_quanma = VALUES(is_quanma)");
        const std::string row = " FROM zqv_shop_sub_admin WHERE sub_user = " + name;
        s.row_mark = account_row_mark(query_scalar(conn, "SELECT passwd" + row));
    }

    // Logs provider p's main account in as a login does: the login state and the account's own row.
    static void log_in_provider_p(const DbConnection& conn) {
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        store_account_row(conn);
    }

    // Types a GBK text into an edit box as the user would leave it.
    static void type(ui::Window& window, const char* box, const std::string& gbk_text) {
        qobject_cast<QLineEdit*>(window.control(box))->setText(QString::fromStdString(gbk_to_utf8(gbk_text)));
    }

    // True once the window has been destroyed (deferred deletions handled first).
    static bool closed(const QPointer<QWidget>& widget) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    }

    static void press_key(QWidget* target, int qt_key) {
        QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }

    static void left_press(QWidget* target) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
};

// The window of that form standing shown as a top-level window; nullptr when none does.
inline ui::Window* shown_window(const char* form) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QString::fromUtf8(form) && w->isVisible()) {
            return w->findChild<ui::Window*>(QString(), Qt::FindDirectChildrenOnly);
        }
    }
    return nullptr;
}

// Chooses item `index` of a combo box as the user does: the box shows it, then tells the choice.
inline void choose_item(ui::Window& window, const char* combo, int index) {
    auto* box = qobject_cast<QComboBox*>(window.control(combo));
    ASSERT_NE(box, nullptr) << combo;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

#define PC_USE_TEST_DATABASE(conn)                                                                           \
    do {                                                                                                     \
        if (!use_test_database(conn)) {                                                                      \
            if (std::getenv("PC_REQUIRE_DB") != nullptr) {                                                   \
                FAIL() << "no test database";                                                                \
            }                                                                                                \
            GTEST_SKIP() << "no test database (run scripts/test)";                                           \
        }                                                                                                    \
    } while (0)

// A window test on the main window, logged in as provider p's main account.
class MainWindowFixture : public WindowTest {
  protected:
    DbConnection conn;
    ui::Window* main = nullptr;

    // The first cell of the statement's first row on the test connection.
    std::string scalar(const std::string& statement) { return query_scalar(conn, statement); }

    // Points the console at the test database and logs provider p's main account in; call from SetUp
    // and stop when it sets a failure or skips. Rows the main window is to load when it opens go in
    // before create_main().
    void log_in_main_account() {
        PC_USE_TEST_DATABASE(conn);
        login_state().connection = open_database();
        log_in_provider_p(conn);
    }

    void create_main() {
        main = create_main_window();
        ASSERT_NE(main, nullptr);
    }

    // Both steps at once, for tests that need no rows before the window opens.
    void open_main_window() {
        log_in_main_account();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        create_main();
    }
};

// A window test on one page form loaded on its own and bound as the main window binds it, against
// the test database, logged in as provider p's main account.
class PageFixture : public WindowTest {
  protected:
    DbConnection conn;
    ui::Window* page = nullptr;

    // Every table empty and the account logged in; then the test's own rows and page.
    void SetUp() override {
        WindowTest::SetUp();
        PC_USE_TEST_DATABASE(conn);
        log_in_provider_p(conn);
        set_up_page();
    }

    // A page test may stand the console's clock still (set_test_clock) and give the login its merchants
    // (merchant_cache): after each test the clock runs again and the merchants are forgotten.
    void TearDown() override {
        clear_test_clock();
        merchant_cache() = MerchantCache{};
        WindowTest::TearDown();
    }

    // Writes the test's rows and loads its page (load_page).
    virtual void set_up_page() = 0;

    void load_page(const char* form, void (*bind)(ui::Window&)) {
        page = ui::Window::load(form);
        ASSERT_NE(page, nullptr) << form;
        bind(*page);
    }
};

} // namespace pc::test
