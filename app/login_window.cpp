#include "app/console_windows.h"
#include "console/dialogs.h"
#include "core/gbk_text.h"
#include "core/login.h"
#include "core/program_exit.h"
#include "core/settings.h"
#include "form/LoginWindow.h"
#include "net/version_check.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr int enter_key = 13;

void log_in(ui::Window& login) {
    LoginState& state = login_state();
    // A previous attempt's connection closes before the new one is opened, not after.
    db_close(state.connection);
    state.connection = open_database();
    if (!state.connection) {
        // Settings that name no port were said at start-up and are said again: no server was asked.
        ui::show_message(database_settings_usable(app_settings())
                             ? gbk("服务器连接异常！")
                             : settings_file_warning(app_settings()).value_or(gbk("服务器连接异常！")),
                         ui::MessageButtons::ok, ui::MessageIcon::warning, gbk("错误"));
        return;
    }
    const std::string name = login.text(form::LoginWindow::user);
    if (name.empty()) {
        ui::show_message(gbk("错误！请输入用户名"));
        login.set_focus(form::LoginWindow::user);
        return;
    }
    const std::string password = login.text(form::LoginWindow::passwd);
    if (password.empty()) {
        ui::show_message(gbk("错误 :请输入密码"));
        login.set_focus(form::LoginWindow::passwd);
        return;
    }
    LoginOutcome outcome = check_login(state.connection, state, name, password);
    if (outcome.failed) {
        show_db_failure(outcome.refusal);
        return;
    }
    if (outcome.kind == LoginKind::refused) {
        ui::show_message(outcome.refusal.empty() ? gbk("用户名或密码错误") : outcome.refusal,
                         ui::MessageButtons::ok, ui::MessageIcon::none, gbk("错误 "));
        return;
    }
    ui::show_message(gbk("登录成功"), ui::MessageButtons::ok, ui::MessageIcon::none, gbk("成功 "));
    login.hide();
    // The main window sets its page buttons from the account's page rights as it is created.
    if (ui::Window* main = create_main_window()) {
        main->show();
    }
}

// LoginWindow created: the version check, which may end the program before the window is used.
void init_login_window(ui::Window& login) {
    check_version(login);
}

// Left press on 透明标签2.
void login_by_label(ui::Window& login) {
    log_in(login);
}

// A key in passwd: Enter logs in.
void login_by_enter(ui::Window& login, int key) {
    if (key == enter_key) {
        log_in(login);
    }
}

// A key in user: Enter moves on to passwd.
void focus_password(ui::Window& login, int key) {
    if (key == enter_key) {
        login.set_focus(form::LoginWindow::passwd);
    }
}

// 按钮2 "退出".
void quit_from_login() {
    end_program();
}

// LoginWindow destroyed (Esc or the system's close).
void close_login_window() {
    db_close(login_state().connection); // the process-wide connection ends with the login
    end_program();
}

} // namespace

ui::Window* create_login_window() {
    ui::Window* login = ui::Window::load(form::LoginWindow::LoginWindow);
    if (login == nullptr) {
        return nullptr;
    }
    login->set_frameless(true);
    login->close_on_escape();
    login->centre_on_screen();
    login->on_key(form::LoginWindow::user, [login](int key) { focus_password(*login, key); });
    login->on_key(form::LoginWindow::passwd, [login](int key) { login_by_enter(*login, key); });
    login->on_left_press(form::LoginWindow::透明标签2, [login] { login_by_label(*login); });
    login->on_clicked(form::LoginWindow::按钮1, [login] { log_in(*login); });
    login->on_clicked(form::LoginWindow::按钮2, quit_from_login);
    login->on_destroyed(close_login_window);
    login->on_created([login] { init_login_window(*login); });
    login->run_created();
    return login;
}

} // namespace pc
