/*
 * Runs the permissions page's sub-account list. bind_permissions_page hooks a right-click menu
 * onto the list and wires the refund password button. The menu's four items open the sub-account
 * window for add or edit, delete the selected sub-account, or open merchant assignment. Each entry
 * point first asks may_change_provider_settings for the logged-in account. The reload and the
 * delete then ask the current page rights again on their own connection before touching the data.
 * fill_sub_account_list is the one refill path; after a delete it reuses the connection whose
 * rights were just checked.
 */
#include "admin/sub_accounts_page.h"

#include "admin/merchant_assign_window.h"
#include "admin/sub_accounts.h"
#include "admin/sub_accounts_window.h"
#include "console/console_page_ui.h"
#include "console/dialogs.h"
#include "console/refund_password_window.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "form/PermissionsPage.h"
#include "runtime/message_box.h"
#include "runtime/popup_menu.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* sub_account_list = form::PermissionsPage::超级列表框4;

void delete_sub_account(ui::Window& host) {
    // The setting right is asked before anything is shown, and the page right is asked again after
    // the confirmation, so rights withdrawn while the question was open still stop the delete.
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    DbConnection conn = open_database();
    const int row = host.list_selected_row(sub_account_list);
    if (row < 0) {
        ui::show_message(gbk("没有选择数据！"));
    } else if (ui::show_message(gbk("确定删除？？"), ui::MessageButtons::yes_no, ui::MessageIcon::none,
                                gbk("删除员工")) == ui::answer_yes) {
        if (!may_now_or_told(conn, ConsolePage::permissions)) {
            return;
        }
        // Cell 1 of a list row is the login name; cell 0 is the running number.
        const std::string sub_user = host.list_view_item_text(sub_account_list, row, 1);
        std::string failure;
        switch (remove_sub_account(conn, login_state().provider_name, sub_user, failure)) {
        case DbChange::applied:
            ui::show_message(gbk("删除成功！"));
            fill_sub_account_list(host, conn);
            break;
        // The row was deleted elsewhere, so the list is refilled and the stale row drops out.
        case DbChange::unmatched:
            ui::show_message(sub_account_gone_on_delete_text(), ui::MessageButtons::ok,
                             ui::MessageIcon::error);
            fill_sub_account_list(host, conn);
            break;
        // The removal runs in one transaction, so nothing changed and the list is left as it
        // stands.
        case DbChange::failed:
            ui::show_message(gbk("删除失败，请重试") + "\n" + failure, ui::MessageButtons::ok,
                             ui::MessageIcon::error);
            break;
        }
    }
}

// The list's pop-up menu: 新增账号, 修改账号, 删除账号, 商户划分, in this order.
std::vector<ui::MenuItem> 权限菜单(ui::Window* host) {
    return {
        {gbk("新增账号"), [host] { open_sub_account_for_add(*host); }},
        {gbk("修改账号"), [host] { open_sub_account_for_edit(*host); }},
        {gbk("删除账号"), [host] { delete_sub_account(*host); }},
        {gbk("商户划分"), [host] { open_merchant_assignment(*host); }},
    };
}

void show_permissions_menu(ui::Window* host) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    ui::popup_menu(权限菜单(host));
}

} // namespace

void reload_sub_account_list(ui::Window& host) {
    // Without the setting right the list is left untouched and nothing is said. When the current
    // page rights refuse, the list is emptied so no stale rows stay visible.
    if (!may_change_provider_settings(login_state())) {
        return;
    }
    DbConnection conn = open_database();
    if (!may_now_or_told(conn, ConsolePage::permissions)) {
        host.list_clear(sub_account_list);
        return;
    }
    fill_sub_account_list(host, conn);
}

void fill_sub_account_list(ui::Window& host, const DbConnection& conn) {
    if (auto rows = sub_account_rows(conn, login_state().provider_name)) {
        host.list_set_rows(sub_account_list, std::move(*rows));
    } else {
        host.list_clear(sub_account_list);
        show_db_failure(conn);
    }
}

void show_permissions_page(ui::Window& host) {
    if (!may_open_page(login_state(), ConsolePage::permissions)) {
        return;
    }
    select_console_page(host, ConsolePage::permissions);
    reload_sub_account_list(host);
}

void bind_permissions_page(ui::Window& host) {
    ui::Window* window = &host;
    window->on_right_click(sub_account_list, [window] { show_permissions_menu(window); });
    window->on_clicked(form::PermissionsPage::按钮12, [] {
        if (allowed_or_told(may_change_provider_settings(login_state()))) {
            open_refund_password_window();
        }
    });
}

} // namespace pc
