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
#include <optional>

namespace pc {
namespace {

constexpr const char* sub_account_list = form::PermissionsPage::超级列表框4;
constexpr const char* permission_combos[5] = {
    form::SubAccountWindow::账单权限, form::SubAccountWindow::商户权限, form::SubAccountWindow::流水权限,
    form::SubAccountWindow::配置权限, form::SubAccountWindow::券码权限};

// Each window keeps its mode with its connection: an edit submits as an edit only from the window
// opened for it.
struct SubAccountWindowState {
    DbConnection conn;
    SubAccountWindowMode mode = SubAccountWindowMode::add;
    QPointer<ui::Window> host; // the permissions page whose list a submit reloads
};

// The open window and its state; at most one window is open.
struct OpenSubAccountWindow {
    QPointer<ui::Window> window;
    std::shared_ptr<SubAccountWindowState> state;
};

OpenSubAccountWindow& open_window() {
    static OpenSubAccountWindow open;
    return open;
}

void submit_sub_account(ui::Window& window, SubAccountWindowState& window_state) {
    DbConnection& conn = window_state.conn;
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
    const SubAccountWindowMode mode = window_state.mode;
    // A name the server takes for a stored one is refused here; one written by another console after
    // this lookup is met by the insert's key.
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
    case SubAccountSave::name_taken:
        ui::show_message(sub_account_name_taken_text()); // nothing written; the window stays open
        return;
    case SubAccountSave::gone:
        ui::show_message(sub_account_gone_text());
        if (ui::Window* host = window_state.host.data()) {
            fill_sub_account_list(*host, conn);
        }
        return;
    case SubAccountSave::saved:
        break;
    }
    ui::show_message(gbk("添加或修改账号成功！！"));
    if (ui::Window* host = window_state.host.data()) {
        fill_sub_account_list(*host, conn);
    }
    window.close();
}

// SubAccountWindow created: opens the window's connection.
void init_sub_account_window(SubAccountWindowState& state) {
    state.conn = open_database();
}

// SubAccountWindow destroyed: closes the window's connection, which the handlers sharing the state
// would otherwise hold until the ui::Window object goes, later than the form.
void close_sub_account_window(SubAccountWindowState& state) {
    db_close(state.conn);
}

} // namespace

ui::Window* create_sub_account_window(ui::Window& host) {
    ui::Window* window = ui::Window::load(form::SubAccountWindow::SubAccountWindow);
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    auto state = std::make_shared<SubAccountWindowState>();
    state->host = &host;
    window->on_clicked(form::SubAccountWindow::按钮1,
                       [window, state] { submit_sub_account(*window, *state); });
    window->on_destroyed([state] { close_sub_account_window(*state); });
    window->on_created([state] { init_sub_account_window(*state); });
    window->run_created();
    open_window() = {window, state};
    return window;
}

void open_sub_account_for_add(ui::Window& host) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    // At most one window stands: an edit window left open gives way to the new add window.
    if (ui::Window* previous = open_window().window.data()) {
        previous->close();
    }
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
    auto cell = [&host, row](int column) { return host.list_view_item_text(sub_account_list, row, column); };
    // Read before any window is opened or retargeted: a password that could not be read would show an
    // empty box, and a submit would then store what the user never saw. An open window keeps the
    // sub-account it showed.
    std::optional<std::string> password;
    {
        DbConnection conn = open_database();
        if (!may_now_or_told(conn, ConsolePage::permissions)) {
            return nullptr;
        }
        password = sub_account_password(conn, login_state().provider_name, cell(1));
        if (!password) {
            show_db_failure(conn);
            return nullptr;
        }
    }
    ui::Window* window = open_window().window.data();
    if (window == nullptr) {
        window = create_sub_account_window(host);
        if (window == nullptr) {
            return nullptr;
        }
    }
    window->show();
    window->set_text(form::SubAccountWindow::user, cell(1));
    window->set_text(form::SubAccountWindow::passwd, *password);
    window->set_text(form::SubAccountWindow::user1, cell(8));
    window->set_enabled(form::SubAccountWindow::user, false);
    open_window().state->mode = SubAccountWindowMode::edit;
    for (int i = 0; i < 5; ++i) {
        window->combo_select(permission_combos[i], flag_choice(cell(3 + i)));
    }
    return window;
}

} // namespace pc
