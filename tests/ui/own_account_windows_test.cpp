/*
 * Exercises the profile window's password change and the refund password window against a test
 * database with two provider logins, u under p and v under q. The fixture logs in as u of p and
 * replaces the save dialog with a responder. The responder records each request and answers with
 * chosen_path, so a test steers the refund flow by setting chosen_path before a press. Most checks
 * pair the messages shown with the stored rows and the files in a per-process temporary folder.
 * They also check whether the window's widget survives, read through a QPointer after deferred
 * deletes are delivered.
 */
#include "admin/sub_accounts_page.h"
#include "app/profile_window.h"
#include "console/refund_password_window.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "form/PermissionsPage.h"
#include "form/ProfileWindow.h"
#include "form/RefundPasswordWindow.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace pc;
using pc::test::query_scalar;
using pc::test::WindowTest;
namespace fs = std::filesystem;

namespace {

// Windows are deleted through deleteLater; this sends the posted deletions, so a QPointer check
// afterwards sees the outcome.
void deliver_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class OwnAccountWindowsTest : public WindowTest {
  protected:
    DbConnection conn;
    // The process id in the name keeps parallel runs from sharing or removing each other's folder.
    fs::path folder = fs::temp_directory_path() / ("own_account_windows_" + std::to_string(::getpid()));
    // Holds every save dialog request the code under test made, in order.
    std::vector<ui::SaveDialogRequest> dialogs;
    std::string chosen_path; // what the save dialog answers ("" cancels)

    void SetUp() override {
        WindowTest::SetUp();
        PC_USE_TEST_DATABASE(conn);
        // The two admin rows under p and q have the same password digest but different refund
        // passwords, so a change that touched q would show.
        pc::test::insert_admin(conn,
                               {.user = "u", .passwd = md5_hex("secret"), .name = "p", .re_passwd = "old"});
        pc::test::insert_admin(conn,
                               {.user = "v", .passwd = md5_hex("secret"), .name = "q", .re_passwd = "keep"});
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        login_state().login_user = "u";
        login_state().nickname = "";
        store_account_row(conn);
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The responder records the request and answers with chosen_path without showing any
        // dialog.
        ui::set_save_dialog_responder([this](const ui::SaveDialogRequest& request) {
            dialogs.push_back(request);
            return chosen_path;
        });
    }

    void TearDown() override {
        // The responder is cleared before the base teardown, so nothing captured from this fixture
        // is called later.
        ui::set_save_dialog_responder({});
        WindowTest::TearDown();
        fs::remove_all(folder);
    }

    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    static std::string file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST_F(OwnAccountWindowsTest, ProfileShowsTheMainAccount) {
    ui::Window* window = create_profile_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->widget()->size(), QSize(337, 388));
    EXPECT_EQ(window->title(), gbk("个人信息窗口"));
    EXPECT_EQ(window->text(form::ProfileWindow::透明标签1), gbk("登录账号类型：主账户"));
    EXPECT_EQ(window->text(form::ProfileWindow::透明标签2), "p");
    EXPECT_EQ(window->text(form::ProfileWindow::透明标签4), gbk("- - - - - -修改密码- - - - - -"));
    EXPECT_TRUE(window->is_enabled(form::ProfileWindow::按钮1));
    // Each of the three boxes hides what is typed and shows '*' for every character.
    for (const char* box :
         {form::ProfileWindow::原密码, form::ProfileWindow::新密码, form::ProfileWindow::确认密码}) {
        auto* edit = qobject_cast<QLineEdit*>(window->control(box));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << box;
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*') << box;
    }
}

TEST_F(OwnAccountWindowsTest, ProfileOfASubAccountCannotChangeThePassword) {
    login_state().is_main_account = 0;
    login_state().nickname = gbk("小李");
    ui::Window* window = create_profile_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(form::ProfileWindow::透明标签1), gbk("登录账号类型：子账户"));
    EXPECT_EQ(window->text(form::ProfileWindow::透明标签2), gbk("小李"));
    // A sub-account sees its nickname, and the change button is disabled.
    EXPECT_FALSE(window->is_enabled(form::ProfileWindow::按钮1));
}

TEST_F(OwnAccountWindowsTest, PasswordChangeRefusalsThenStoreAndEnd) {
    ui::Window* window = create_profile_window();
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> widget = window->widget();
    struct Attempt {
        const char *old_password, *new_password, *confirmation, *message;
    };
    // The old password is compared as typed, so "secret " with a trailing blank counts as wrong.
    // An empty new password and a mismatched confirmation each get their own refusal.
    const Attempt refused[] = {
        {"secret ", "n", "n", "原密码错误！"}, // right apart from the blank
        {"wrong", "n", "n", "原密码错误！"},
        {"secret", "", "", "密码不能设置为空文本"},
        {"secret", "n", "m", "两次输入密码不一致"},
    };
    for (const Attempt& a : refused) {
        type(*window, form::ProfileWindow::原密码, a.old_password);
        type(*window, form::ProfileWindow::新密码, a.new_password);
        type(*window, form::ProfileWindow::确认密码, a.confirmation);
        window->press(form::ProfileWindow::按钮1);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, gbk(a.message)) << a.old_password << "/" << a.new_password;
    }
    // A new password GBK cannot hold would be stored as the digest of "??": refused at its box.
    type(*window, form::ProfileWindow::原密码, "secret");
    // setText puts the emoji into the box directly. The refusal comes from the box's content,
    // before anything is stored.
    qobject_cast<QLineEdit*>(window->control(form::ProfileWindow::新密码))
        ->setText(QString::fromUtf8("\xF0\x9F\x98\x80"
                                    "ab"));
    qobject_cast<QLineEdit*>(window->control(form::ProfileWindow::确认密码))
        ->setText(QString::fromUtf8("\xF0\x9F\x98\x80"
                                    "ab"));
    window->press(form::ProfileWindow::按钮1);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages.back().text, gbk("新密码含有无法保存的字符（如表情符号），请修改后再提交！"));
    // The refusal is popped so the success message below lands at index 4. The stored digest and
    // program_ends show nothing else happened.
    messages.pop_back();
    EXPECT_EQ(messages.size(), 4u);
    EXPECT_EQ(query_scalar(conn, "SELECT passwd FROM zqv_admin_member WHERE name='p'"), md5_hex("secret"));
    EXPECT_EQ(program_ends, 0);

    type(*window, form::ProfileWindow::原密码, "secret");
    // The new password has a leading full-width space and a trailing blank. The stored digest is
    // md5_hex("new"), so both are trimmed before hashing.
    type(*window, form::ProfileWindow::新密码, gbk("　new "));
    type(*window, form::ProfileWindow::确认密码, gbk("　new "));
    window->press(form::ProfileWindow::按钮1);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[4].text, gbk("密码修改成功！！需要重新登录，请使用新密码！！"));
    // A successful change ends the program once so the user logs in again. q's row keeps its
    // digest, and the window's widget is not deleted.
    EXPECT_EQ(program_ends, 1);
    EXPECT_EQ(query_scalar(conn, "SELECT passwd FROM zqv_admin_member WHERE name='p'"), md5_hex("new"));
    EXPECT_EQ(query_scalar(conn, "SELECT passwd FROM zqv_admin_member WHERE name='q'"), md5_hex("secret"));
    EXPECT_FALSE(widget.isNull());
}

// Another login of the same name under the provider, with a password of its own: its password does not
// open this account's change, and its row stays as it was.
TEST_F(OwnAccountWindowsTest, PasswordOfAnotherLoginOfTheSameNameIsRefused) {
    // Adds a second row with user u and name p, but with the password "other".
    pc::test::insert_admin(conn, {.user = "u", .passwd = md5_hex("other"), .name = "p"});
    ui::Window* window = create_profile_window();
    ASSERT_NE(window, nullptr);
    type(*window, form::ProfileWindow::原密码, "other");
    type(*window, form::ProfileWindow::新密码, "n");
    type(*window, form::ProfileWindow::确认密码, "n");
    window->press(form::ProfileWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("原密码错误！"));
    // Both rows for p keep their digests, so the refusal changed neither of them.
    for (const char* password : {"secret", "other"}) {
        EXPECT_EQ(query_scalar(conn, "SELECT COUNT(*) FROM zqv_admin_member WHERE name = 'p' AND passwd = '" +
                                         md5_hex(password) + "'"),
                  "1")
            << password;
    }
    EXPECT_EQ(program_ends, 0);
}

TEST_F(OwnAccountWindowsTest, PasswordChangeWithoutDatabase) {
    // With the port set to 1 the connection fails here. The change is refused with the connection
    // message, and the program keeps running.
    app_settings().database.port = 1;
    ui::Window* window = create_profile_window();
    ASSERT_NE(window, nullptr);
    type(*window, form::ProfileWindow::原密码, "secret");
    type(*window, form::ProfileWindow::新密码, "n");
    type(*window, form::ProfileWindow::确认密码, "n");
    window->press(form::ProfileWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
    EXPECT_EQ(program_ends, 0);
}

TEST_F(OwnAccountWindowsTest, RefundPasswordStoredAndSaved) {
    ui::Window* window = create_refund_password_window();
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> widget = window->widget();
    EXPECT_EQ(window->widget()->size(), QSize(425, 210));
    EXPECT_EQ(window->title(), gbk("沁付通商家管理平台"));
    EXPECT_EQ(window->text(form::RefundPasswordWindow::透明标签2),
              gbk("出于安全考虑，程序不保存密码，请点击获取密码后妥善保管！") + "\r\n\r\n" +
                  gbk("如若遗忘，可再次点击获取密码。"));
    // The chosen path ends in upper-case ".TXT", and the file is written as "refund.TXT.txt".
    // ".txt" is added unless the name already ends in lower-case ".txt", as "refund.txt" does in
    // the failures test.
    chosen_path = (folder / "refund.TXT").string();
    window->press(form::RefundPasswordWindow::按钮1);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, gbk("选择保存目录"));
    EXPECT_EQ(dialogs[0].file_name, gbk("退款密码(*.txt)"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("写出成功！"));

    const std::string stored = query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member WHERE name='p'");
    // The new password is six characters drawn from 1 to 9, with no zero.
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored.find_first_not_of("123456789"), std::string::npos);
    const std::string written = file(folder / "refund.TXT.txt");
    // 22 bytes: the GBK label's eight characters at two bytes each make 16, plus the six digits.
    EXPECT_EQ(written.size(), 22u);
    EXPECT_EQ(written, gbk("您的退款密码是：") + stored);
    EXPECT_FALSE(fs::exists(folder / "refund.TXT"));
    EXPECT_EQ(query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member WHERE name='q'"), "keep");
    // Success closes the window, so the widget is gone once the deletes are delivered.
    deliver_deletes();
    EXPECT_TRUE(widget.isNull());
}

// The file is the only copy of the new password: without it nothing is stored.
TEST_F(OwnAccountWindowsTest, RefundPasswordCancelledChangesNothing) {
    ui::Window* window = create_refund_password_window();
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> widget = window->widget();
    // An empty answer cancels the dialog.
    chosen_path.clear();
    window->press(form::RefundPasswordWindow::按钮1);
    EXPECT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("未保存文件，退款密码没有更改。"));
    EXPECT_EQ(query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member WHERE name='p'"), "old");
    // Nothing is written and "old" is kept, yet the window still closes.
    EXPECT_TRUE(fs::is_empty(folder));
    deliver_deletes();
    EXPECT_TRUE(widget.isNull());
}

TEST_F(OwnAccountWindowsTest, RefundPasswordFailuresChangeNothingAndKeepTheWindowOpen) {
    ui::Window* window = create_refund_password_window();
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> widget = window->widget();
    // A folder that does not exist (no file can be made) and a folder of the file's name (the file is
    // made, but cannot take its place): the user is told, and the stored password stays.
    fs::create_directories(folder / "taken.txt");
    const struct {
        fs::path chosen;
        const char* message;
    } cases[] = {
        {folder / "missing" / "refund",
         "写出失败：保存的文件夹不存在。退款密码没有更改，请再次点击获取密码！"},
        {folder / "taken",
         "写出失败：已有同名的文件夹，请换一个文件名。退款密码没有更改，请再次点击获取密码！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        chosen_path = c.chosen.string();
        messages.clear();
        window->press(form::RefundPasswordWindow::按钮1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, gbk(c.message));
        EXPECT_EQ(query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member WHERE name='p'"), "old");
        deliver_deletes();
        // Each failure keeps the window open for another try.
        ASSERT_FALSE(widget.isNull());
    }
    EXPECT_TRUE(fs::is_empty(folder / "taken.txt"));
    // The folder holds only taken.txt, so neither failure left a file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no file left

    // Another press makes a new password, stores it and writes it.
    chosen_path = (folder / "refund.txt").string();
    window->press(form::RefundPasswordWindow::按钮1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("写出成功！"));
    const std::string stored = query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member WHERE name='p'");
    EXPECT_NE(stored, "old");
    EXPECT_EQ(file(folder / "refund.txt"), gbk("您的退款密码是：") + stored);
}

// A password the server refuses to store leaves no file behind, and an earlier file stays as it was.
TEST_F(OwnAccountWindowsTest, RefundPasswordNotStoredLeavesNoFile) {
    ASSERT_TRUE(db_execute(conn, "DROP TRIGGER IF EXISTS refuse_refund_password"));
    // The trigger makes every UPDATE on zqv_admin_member fail with SQLSTATE 45000, so the server
    // refuses the store.
    ASSERT_TRUE(db_execute(conn, "CREATE TRIGGER refuse_refund_password BEFORE UPDATE ON zqv_admin_member "
                                 "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    // The guard drops the trigger when the test leaves, even after a failed ASSERT, so later tests
    // can update the table.
    struct DropTrigger {
        DbConnection& conn;
        ~DropTrigger() { db_execute(conn, "DROP TRIGGER IF EXISTS refuse_refund_password"); }
    } drop{conn};
    // An earlier file at the chosen path shows whether a refused store touches it.
    std::ofstream(folder / "refund.txt", std::ios::binary) << "earlier";
    ui::Window* window = create_refund_password_window();
    ASSERT_NE(window, nullptr);
    chosen_path = (folder / "refund.txt").string();
    window->press(form::RefundPasswordWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("发生错误，请再试一次"));
    EXPECT_EQ(query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member WHERE name='p'"), "old");
    // The earlier content stays and it is the folder's only entry, so a refused store neither adds
    // a file nor overwrites one.
    EXPECT_EQ(file(folder / "refund.txt"), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The provider's login row deleted while the file is chosen: nothing is stored, so no file is left and
// no success is told.
TEST_F(OwnAccountWindowsTest, RefundPasswordOfAProviderDeletedMeanwhileLeavesNoFile) {
    ui::Window* window = create_refund_password_window();
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> widget = window->widget();
    // This responder deletes p's row while the dialog is being answered, so the store that follows
    // finds no row to update.
    ui::set_save_dialog_responder([this](const ui::SaveDialogRequest&) {
        EXPECT_TRUE(db_execute(conn, "DELETE FROM zqv_admin_member WHERE name = 'p'"));
        return (folder / "refund.txt").string();
    });
    window->press(form::RefundPasswordWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    // The user is told with rights_changed_text. No file is written, q's row is untouched, and the
    // window stays open.
    EXPECT_EQ(messages[0].text, rights_changed_text());
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(query_scalar(conn, "SELECT re_passwd FROM zqv_admin_member WHERE name = 'q'"), "keep");
    deliver_deletes();
    EXPECT_FALSE(widget.isNull());
}

TEST_F(OwnAccountWindowsTest, RefundPasswordWithoutDatabaseSaysSoBeforeAnyFile) {
    app_settings().database.port = 1;
    ui::Window* window = create_refund_password_window();
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> widget = window->widget();
    // The database is checked before the dialog: there is one connection message, no dialog
    // request, and the window stays open.
    window->press(form::RefundPasswordWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("数据库连接失败，请检查网络或稍后重试！"));
    EXPECT_TRUE(dialogs.empty());
    deliver_deletes();
    EXPECT_FALSE(widget.isNull());
}

TEST_F(OwnAccountWindowsTest, RefundButtonOnThePermissionsPageOpensItModally) {
    ui::Window* page = ui::Window::load(form::PermissionsPage::PermissionsPage);
    ASSERT_NE(page, nullptr);
    bind_permissions_page(*page);
    chosen_path.clear();
    bool modal = false;
    // The single shot runs inside the modal loop of the 按钮12 press. It records modality and
    // presses 按钮1 with chosen_path empty, and that cancel closes the window so the press can
    // return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == form::RefundPasswordWindow::RefundPasswordWindow && w->isVisible()) {
                modal = w->isModal();
                w->findChild<ui::Window*>()->press(form::RefundPasswordWindow::按钮1);
            }
        }
    });
    page->press(form::PermissionsPage::按钮12);
    EXPECT_TRUE(modal);
    EXPECT_EQ(dialogs.size(), 1u);
}
