/*
 * Wires the configuration page's list to its right-click menu and keeps the list in step with the
 * database. Deleting checks the account's rights twice: from the login state before the question,
 * and on the connection after the user confirms. It then reports each deletion result and refills
 * the list on the same connection, except on failure. reload_channel_list opens its own connection
 * and asks rights before filling; fill_channel_list serves actions that have already asked.
 */
#include "admin/channel_config_page.h"

#include "admin/channel_config.h"
#include "admin/channel_config_window.h"
#include "console/console_page_ui.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/settings.h"
#include "form/ChannelConfigPage.h"
#include "runtime/message_box.h"
#include "runtime/popup_menu.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* config_list = form::ChannelConfigPage::商户列表;

void delete_channel_config(ui::Window& host) {
    // Refused before any connection is opened or question asked.
    if (!allowed_or_told(may_configure_channels(login_state()))) {
        return;
    }
    DbConnection conn = open_database();
    // A negative row means nothing is selected.
    const int row = host.list_selected_row(config_list);
    if (row < 0) {
        ui::show_message(gbk("请先选择一个商户！"));
    } else if (ui::show_message(gbk("确定删除配置？？"), ui::MessageButtons::yes_no, ui::MessageIcon::none,
                                gbk("删除商户配置")) == ui::answer_yes) {
        // Asked again after the confirmation, on the connection the delete uses, since the check
        // above reads only the login state.
        if (!may_now_or_told(conn, ConsolePage::channel_config)) {
            return;
        }
        // Column 0 holds the shop name and channel_row_shopid_cell the shop id, so the delete
        // names the row the user chose even when store names repeat.
        switch (delete_channel_config(conn, login_state(), host.list_view_item_text(config_list, row, 0),
                                      host.list_view_item_text(config_list, row, channel_row_shopid_cell))) {
        case ConfigDeletion::deleted:
            ui::show_message(gbk("删除成功！"));
            fill_channel_list(host, conn);
            break;
        case ConfigDeletion::gone:
            ui::show_message(channel_config_gone_text(), ui::MessageButtons::ok, ui::MessageIcon::error);
            fill_channel_list(host, conn);
            break;
        case ConfigDeletion::not_own:
            ui::show_message(merchant_not_own_text());
            fill_channel_list(host, conn);
            break;
        case ConfigDeletion::failed:
            ui::show_message(gbk("删除失败，请重试") + "\n" + db_failure_text(conn), ui::MessageButtons::ok,
                             ui::MessageIcon::error);
            // On failure the list is left as it was and the database's own text is appended to the
            // message.
            break;
        }
    }
}

// The list's pop-up menu: 新增商户, 修改信息, 删除数据, in this order.
std::vector<ui::MenuItem> 商户信息菜单(ui::Window* host) {
    return {
        {gbk("新增商户"), [host] { open_channel_config_for_add(*host); }},
        {gbk("修改信息"), [host] { open_channel_config_for_edit(*host); }},
        {gbk("删除数据"), [host] { delete_channel_config(*host); }},
    };
}

void open_channel_menu(ui::Window* host) {
    ui::popup_menu(商户信息菜单(host));
}

} // namespace

void bind_channel_config_page(ui::Window& host) {
    ui::Window* window = &host;
    host.on_right_click(config_list, [window] { open_channel_menu(window); });
}

void show_channel_config_page(ui::Window& host) {
    // When the login may not open the page, neither the page switch nor the reload happens.
    if (!may_open_page(login_state(), ConsolePage::channel_config)) {
        return;
    }
    select_console_page(host, ConsolePage::channel_config);
    reload_channel_list(host);
}

void fill_channel_list(ui::Window& host, const DbConnection& conn) {
    // Cleared first, so a failed query leaves the list empty while the database failure is shown.
    host.list_clear(config_list);
    if (auto rows = channel_list_rows(conn, login_state())) {
        host.list_set_rows(config_list, std::move(*rows));
    } else {
        show_db_failure(conn);
    }
}

void reload_channel_list(ui::Window& host) {
    DbConnection conn = open_database();
    // Cleared before the rights check, so a refused check leaves the list empty rather than
    // showing rows from before.
    host.list_clear(config_list);
    if (!may_now_or_told(conn, ConsolePage::channel_config)) {
        return;
    }
    fill_channel_list(host, conn);
}

} // namespace pc
