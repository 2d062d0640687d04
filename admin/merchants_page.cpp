#include "admin/merchants_page.h"

#include "admin/merchant_window.h"
#include "admin/merchants.h"
#include "admin/selected_merchant.h"
#include "admin/staff_window.h"
#include "core/account_rights.h"
#include "core/console_page_ui.h"
#include "core/dialogs.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/rights_ui.h"
#include "core/settings.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* merchant_combo = "组合框2";

// Every handler of the page checks the account itself: reaching the page by another path than its
// button still changes nothing for an account whose merchants flag is 0.

void select_merchant(ui::Window& host, int index) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    SelectedMerchant& selected = selected_merchant();
    selected.selected_shopname = host.combo_item(merchant_combo, index);
    DbConnection conn = open_database();
    const std::optional<MerchantIdentity> lookup =
        find_merchant_by_name(conn, login_state(), selected.selected_shopname);
    if (!lookup) {
        show_db_failure(conn);
    }
    const MerchantIdentity found = lookup.value_or(MerchantIdentity{});
    selected.selected_shopid = found.shopid;
    host.set_text("商户ID", found.shopid);
    host.set_text("商户登录名", found.user);
    db_close(conn);
}

// Only makes the item current: the user still has to choose it, as the hint beside the box says.
void search_merchant(ui::Window& host) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    DbConnection conn = open_database();
    const std::optional<std::string> name =
        search_merchant_name(conn, login_state(), host.text("商户搜索框"));
    if (!name) {
        show_db_failure(conn);
        db_close(conn);
        return;
    }
    std::vector<std::string> items;
    for (int i = 0; i < host.combo_count(merchant_combo); ++i) {
        items.push_back(host.combo_item(merchant_combo, i));
    }
    const int found = last_item_equal_to(items, *name);
    if (found >= 0) {
        host.combo_select(merchant_combo, found);
    }
    db_close(conn);
}

void reset_merchant_password(ui::Window& host) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    const SelectedMerchant& selected = selected_merchant();
    if (selected.selected_shopname.empty()) {
        ui::show_message(gbk("请先选择商户ID"));
        return;
    }
    DbConnection conn = open_database();
    const std::string& password = app_settings().merchant_default_password;
    const bool reset = run_password_reset(conn, login_state(), selected.selected_shopname, password);
    if (reset) {
        ui::show_message(password_reset_message(password));
    } else {
        show_db_failure(conn);
    }
    db_close(conn);
    reload_merchant_combo(host, !reset);
}

MerchantDeletion delete_merchant_data(std::string& failure) {
    DbConnection conn = open_database();
    const MerchantDeletion outcome =
        delete_merchant_rows(conn, login_state(), selected_merchant().selected_shopid, failure);
    db_close(conn);
    return outcome;
}

void delete_merchant(ui::Window& host) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    const SelectedMerchant& selected = selected_merchant();
    // A chosen name whose row was not found leaves the id empty; deleting by the empty id would
    // remove rows of no merchant at all, so it counts as nothing chosen.
    if (selected.selected_shopname.empty() || selected.selected_shopid.empty()) {
        ui::show_message(gbk("请先选择商户名称"));
        return;
    }
    const int answer = ui::show_message(gbk("慎重！！！确定删除商户？这将会清空全部数据且无法恢复！！"),
                                        ui::MessageButtons::yes_no, ui::MessageIcon::none, gbk("删除警告！"));
    if (answer != ui::answer_yes) {
        return;
    }
    std::string failure;
    const MerchantDeletion outcome = delete_merchant_data(failure);
    switch (outcome) {
    case MerchantDeletion::deleted:
        ui::show_message(gbk("当前商户清空删除成功！"));
        break;
    case MerchantDeletion::not_own:
        // No longer one of the account's merchants (reassigned meanwhile, say): as if none were chosen.
        ui::show_message(gbk("请先选择商户名称"));
        break;
    case MerchantDeletion::failed:
        show_db_failure(failure);
        break;
    }
    reload_merchant_combo(host, outcome == MerchantDeletion::failed);
}

} // namespace

void reload_merchant_combo(ui::Window& host, bool failure_told) {
    DbConnection conn = open_database();
    const std::optional<std::vector<std::string>> names = account_merchant_names(conn, login_state());
    host.combo_clear(merchant_combo);
    if (names) {
        for (const std::string& name : *names) {
            host.combo_add(merchant_combo, name);
        }
    } else if (!failure_told) {
        show_db_failure(conn);
    }
    db_close(conn);
    host.combo_select(merchant_combo, -1);
}

void show_merchants_page(ui::Window& host) {
    if (!may_open_page(login_state(), ConsolePage::merchants)) {
        return;
    }
    reload_merchant_combo(host);
    select_console_page(host, ConsolePage::merchants);
}

void bind_merchants_page(ui::Window& host) {
    ui::Window* window = &host;
    window->on_item_chosen(merchant_combo, [window](int index) { select_merchant(*window, index); });
    window->on_clicked("按钮13", [window] { search_merchant(*window); });
    window->on_clicked("按钮5", [window] { reset_merchant_password(*window); });
    window->on_clicked("按钮6", [window] { delete_merchant(*window); });
    window->on_clicked("按钮4", [] { open_staff_window(); });
    window->on_clicked("按钮3", [window] { open_merchant_window_for_add(*window); });
    window->on_clicked("按钮7", [window] { open_merchant_window_for_edit(*window); });
}

} // namespace pc
