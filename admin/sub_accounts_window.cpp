#include "admin/sub_accounts_window.h"

#include "admin/sub_accounts.h"
#include "admin/sub_accounts_page.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "form/PermissionsPage.h"
#include "form/SubAccountWindow.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <QPointer>
#include <memory>

namespace pc {
namespace {

constexpr const char* sub_account_list = form::PermissionsPage::超级列表框4;
constexpr const char* permission_combos[5] = {
    form::SubAccountWindow::账单权限, form::SubAccountWindow::商户权限, form::SubAccountWindow::流水权限,
    form::SubAccountWindow::配置权限, form::SubAccountWindow::券码权限};

QPointer<ui::Window>& open_window() {
    static QPointer<ui::Window> window;
    return window;
}

void submit_sub_account(ui::Window& window, DbConnection& conn, ui::Window* host) {
    const LoginState& state = login_state();
    if (!may_act_or_told(conn, ConsolePage::permissions)) {
        return;
    }
    // A character GBK cannot hold would be stored as "?", and any such character would then match.
    std::string login_name;
    std::string password;
    std::string nickname;
    if (!ui::read_storable_text(window, form::SubAccountWindow::user, gbk("登录账号"), login_name) ||
        !ui::read_storable_text(window, form::SubAccountWindow::passwd, gbk("登录密码"), password) ||
        !ui::read_storable_text(window, form::SubAccountWindow::user1, gbk("姓名/昵称"), nickname)) {
        return;
    }
    const int mode = account_edit_mode();
    // The replace below would take over any row the server matches to the name.
    const std::optional<std::string> found = sub_account_in_the_way(conn, mode, login_name);
    if (!found) {
        show_db_failure(conn);
        return;
    }
    if (auto refusal = check_sub_account(login_name, password, *found)) {
        ui::show_message(*refusal);
        return;
    }
    SubAccountRow fields;
    fields.login_name = login_name;
    fields.password = password;
    fields.time = sub_account_time_text(current_date_time());
    fields.provider_name = state.provider_name;
    for (int i = 0; i < 5; ++i) {
        fields.flags[static_cast<std::size_t>(i)] = window.combo_index(permission_combos[i]);
    }
    fields.nickname = nickname;
    switch (save_sub_account(conn, mode, fields)) {
    case SubAccountSave::failed:
        show_db_failure(conn); // the window stays open for another try
        return;
    case SubAccountSave::gone:
        ui::show_message(sub_account_gone_text());
        if (host != nullptr) {
            fill_sub_account_list(*host, conn);
        }
        return;
    case SubAccountSave::saved:
        break;
    }
    ui::show_message(gbk("添加或修改账号成功！！"));
    if (host != nullptr) {
        fill_sub_account_list(*host, conn);
    }
    window.close();
}

// SubAccountWindow created: opens the window's connection.
void init_sub_account_window(DbConnection& conn) {
    conn = open_database();
}

// SubAccountWindow destroyed: closes the window's connection and ends edit mode.
void close_sub_account_window(DbConnection& conn) {
    db_close(conn);
    account_edit_mode() = 0;
}

} // namespace

ui::Window* create_sub_account_window(ui::Window& host) {
    ui::Window* window = ui::Window::load(form::SubAccountWindow::SubAccountWindow);
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    auto conn = std::make_shared<DbConnection>();
    QPointer<ui::Window> host_pointer(&host);
    window->on_clicked(form::SubAccountWindow::按钮1, [window, conn, host_pointer] {
        submit_sub_account(*window, *conn, host_pointer.data());
    });
    window->on_destroyed([conn] { close_sub_account_window(*conn); });
    window->on_created([conn] { init_sub_account_window(*conn); });
    window->run_created();
    open_window() = window;
    return window;
}

void open_sub_account_for_add(ui::Window& host) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    // An edit window left open would otherwise turn this add into an unchecked replace of the
    // edited row, since the mode is one per process.
    if (ui::Window* previous = open_window().data()) {
        previous->close();
    }
    account_edit_mode() = 0;
    if (ui::Window* window = create_sub_account_window(host)) {
        window->open_modal();
    }
}

ui::Window* open_sub_account_for_edit(ui::Window& host) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return nullptr;
    }
    const int row = host.list_selected_row(sub_account_list);
    if (row < 0) {
        ui::show_message(gbk("没有选择数据！"));
        return nullptr;
    }
    ui::Window* window = open_window().data();
    if (window == nullptr) {
        window = create_sub_account_window(host);
        if (window == nullptr) {
            return nullptr;
        }
    }
    window->show();
    auto cell = [&host, row](int column) { return host.list_view_item_text(sub_account_list, row, column); };
    window->set_text(form::SubAccountWindow::user, cell(1));
    {
        DbConnection conn = open_database();
        const std::optional<std::string> password =
            may_now_or_told(conn, ConsolePage::permissions)
                ? sub_account_password(conn, login_state().provider_name, cell(1))
                : std::optional<std::string>(std::string());
        if (!password) {
            show_db_failure(conn);
        }
        window->set_text(form::SubAccountWindow::passwd, password.value_or(""));
    }
    window->set_text(form::SubAccountWindow::user1, cell(8));
    window->set_enabled(form::SubAccountWindow::user, false);
    account_edit_mode() = 1;
    for (int i = 0; i < 5; ++i) {
        window->combo_select(permission_combos[i], flag_choice(cell(3 + i)));
    }
    return window;
}

} // namespace pc
