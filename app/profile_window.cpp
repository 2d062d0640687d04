#include "app/profile_window.h"

#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/own_account.h"
#include "core/program_exit.h"
#include "core/settings.h"
#include "form/ProfileWindow.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <memory>

namespace pc {
namespace {

void init_profile_window(ui::Window& window, DbConnection& conn) {
    conn = open_database();
    const LoginState& state = login_state();
    if (state.is_main_account == 1) {
        window.set_text(form::ProfileWindow::透明标签1, gbk("登录账号类型：主账户"));
        window.set_text(form::ProfileWindow::透明标签2, state.provider_name);
    } else {
        window.set_text(form::ProfileWindow::透明标签1, gbk("登录账号类型：子账户"));
        window.set_text(form::ProfileWindow::透明标签2, state.nickname);
        window.set_enabled(form::ProfileWindow::按钮1, false);
    }
}

void change_own_password(ui::Window& window, DbConnection& conn) {
    // The password is the provider's main account's: a sub-account reaching this changes nothing. A
    // server that cannot be asked is told as such, never as a wrong old password.
    if (!may_act_or_told(conn, ConsolePage::permissions)) {
        return;
    }
    const std::string& provider_name = login_state().provider_name;
    const std::string& login_user = login_state().login_user;
    std::string old_password;
    std::string new_password;
    std::string confirmation;
    // A password GBK cannot hold would be checked or stored as the digest of "?": refused at its box.
    if (!ui::read_storable_text(window, form::ProfileWindow::原密码, gbk("原密码"), old_password) ||
        !ui::read_storable_text(window, form::ProfileWindow::新密码, gbk("新密码"), new_password) ||
        !ui::read_storable_text(window, form::ProfileWindow::确认密码, gbk("确认密码"), confirmation)) {
        return;
    }
    const std::optional<std::string> stored =
        stored_password_digest(conn, login_user, provider_name, old_password);
    if (!stored) {
        show_db_failure(conn);
        return;
    }
    // Only the password of the row that logged in opens: another login of the same name under the
    // provider has a password of its own, and its row is not this account's.
    const std::string own_digest = account_row_mark(*stored) == login_state().row_mark ? *stored : "";
    if (auto refusal = password_change_refusal(old_password, own_digest, new_password, confirmation)) {
        ui::show_message(*refusal);
        return;
    }
    // Ending the program after a change that was not stored would send the user to log in with a
    // password that does not work; the window stays open for another try instead.
    if (auto failure = store_own_password(conn, login_user, provider_name, own_digest, new_password)) {
        ui::show_message(*failure);
        return;
    }
    ui::show_message(gbk("密码修改成功！！需要重新登录，请使用新密码！！"));
    end_program();
}

// ProfileWindow destroyed: its connection closes with it.
void close_profile_window(DbConnection& conn) {
    db_close(conn);
}

} // namespace

ui::Window* create_profile_window() {
    ui::Window* window = ui::Window::load(form::ProfileWindow::ProfileWindow);
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    auto conn = std::make_shared<DbConnection>();
    window->on_clicked(form::ProfileWindow::按钮1, [window, conn] { change_own_password(*window, *conn); });
    window->on_destroyed([conn] { close_profile_window(*conn); });
    window->on_created([window, conn] { init_profile_window(*window, *conn); });
    window->run_created();
    return window;
}

void open_profile_window() {
    if (ui::Window* window = create_profile_window()) {
        window->open_modal();
    }
}

} // namespace pc
