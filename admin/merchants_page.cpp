#include "admin/merchants_page.h"

#include "admin/merchant_window.h"
#include "admin/merchants.h"
#include "admin/selected_merchant.h"
#include "admin/staff_window.h"
#include "console/console_page_ui.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "form/MerchantsPage.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* merchant_combo = form::MerchantsPage::组合框2;

// Every handler of the page checks the account itself: reaching the page by another path than its
// button still changes nothing for an account whose merchants flag is 0.

// No merchant chosen: the record and the labels that show it are emptied together, so an action never
// addresses a merchant the page no longer shows.
void clear_choice(ui::Window& host) {
    selected_merchant() = SelectedMerchant{};
    host.set_text(form::MerchantsPage::商户ID, "");
    host.set_text(form::MerchantsPage::商户登录名, "");
}

// Makes the entry `index` of 组合框2 the chosen merchant, found again by the shop id the entry carries
// (never by its name, which may repeat or be shown with characters replaced).
// `conn` is one whose account rights were just asked.
void choose_entry(ui::Window& host, int index, const DbConnection& conn) {
    const std::string shopid = host.combo_key(merchant_combo, index);
    const std::optional<MerchantIdentity> lookup = find_merchant(conn, login_state(), shopid);
    if (!lookup) {
        show_db_failure(conn);
    }
    const MerchantIdentity found = lookup.value_or(MerchantIdentity{});
    if (found.shopid.empty()) {
        // Gone since the list was filled, or moved to another account: nothing is chosen.
        clear_choice(host);
        return;
    }
    selected_merchant() = SelectedMerchant{host.combo_item(merchant_combo, index), found.shopid};
    host.set_text(form::MerchantsPage::商户ID, found.shopid);
    host.set_text(form::MerchantsPage::商户登录名, found.user);
}

void choose_entry(ui::Window& host, int index) {
    DbConnection conn = open_database();
    if (!may_now_or_told(conn, ConsolePage::merchants)) {
        clear_choice(host);
        return;
    }
    choose_entry(host, index, conn);
}

// Fills 组合框2 with the account's merchants read on `conn`, whose rights the caller has just asked;
// a failed read is told unless the caller has told one already. No merchant is chosen afterwards.
void fill_merchant_combo(ui::Window& host, const DbConnection& conn, bool failure_told) {
    const std::optional<std::vector<MerchantEntry>> merchants = account_merchants(conn, login_state());
    host.combo_clear(merchant_combo);
    if (merchants) {
        for (const MerchantEntry& merchant : *merchants) {
            host.combo_add(merchant_combo, merchant.shopname, merchant.shopid);
        }
    } else if (!failure_told) {
        show_db_failure(conn);
    }
    host.combo_select(merchant_combo, -1);
    // No entry is current after a reload, so no merchant is chosen.
    clear_choice(host);
}

// The refill that follows a reset or a delete. After a statement given up behind another session's
// lock the action stops there: the list's read would wait as long again, and the list stays as it was.
void refill_after_change(ui::Window& host, const DbConnection& conn, bool failed) {
    if (failed && db_row_was_busy(conn)) {
        return;
    }
    fill_merchant_combo(host, conn, failed);
}

void select_merchant(ui::Window& host, int index) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    choose_entry(host, index);
}

// The found merchant's entry becomes the current item and the chosen merchant, so that what the page
// shows is what its buttons act on.
void search_merchant(ui::Window& host) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    std::string fragment;
    if (!ui::read_storable_text(host, form::MerchantsPage::商户搜索框, gbk("搜索框"), fragment)) {
        return;
    }
    DbConnection conn = open_database();
    if (!may_now_or_told(conn, ConsolePage::merchants)) {
        return;
    }
    const std::optional<MerchantEntry> found = first_merchant_found(conn, login_state(), fragment);
    if (!found) {
        show_db_failure(conn);
    }
    const int index = found ? host.combo_find_key(merchant_combo, found->shopid) : -1;
    if (index >= 0 && !found->shopid.empty()) {
        host.combo_select(merchant_combo, index);
        choose_entry(host, index, conn);
    }
}

void reset_merchant_password(ui::Window& host) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    const SelectedMerchant& selected = selected_merchant();
    if (selected.selected_shopid.empty()) {
        ui::show_message(gbk("请先选择商户名称"));
        return;
    }
    DbConnection conn = open_database();
    if (!may_now_or_told(conn, ConsolePage::merchants)) {
        return;
    }
    const std::string& password = app_settings().merchant_default_password;
    const PasswordReset outcome = run_password_reset(conn, login_state(), selected.selected_shopid, password);
    switch (outcome) {
    case PasswordReset::reset:
        ui::show_message(password_reset_message(password));
        break;
    case PasswordReset::not_own:
        // Deleted or moved to another account since it was chosen.
        ui::show_message(merchant_not_own_text());
        break;
    case PasswordReset::failed:
        show_db_failure(conn);
        break;
    }
    refill_after_change(host, conn, outcome == PasswordReset::failed);
}

void delete_merchant(ui::Window& host) {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    // Deleting by the empty id would remove rows of no merchant at all: it counts as nothing chosen.
    if (selected_merchant().selected_shopid.empty()) {
        ui::show_message(gbk("请先选择商户名称"));
        return;
    }
    const int answer = ui::show_message(gbk("慎重！！！确定删除商户？这将会清空全部数据且无法恢复！！"),
                                        ui::MessageButtons::yes_no, ui::MessageIcon::none, gbk("删除警告！"));
    if (answer != ui::answer_yes) {
        return;
    }
    DbConnection conn = open_database();
    if (!may_now_or_told(conn, ConsolePage::merchants)) {
        return;
    }
    std::string failure;
    const MerchantDeletion outcome =
        delete_merchant_rows(conn, login_state(), selected_merchant().selected_shopid, failure);
    switch (outcome) {
    case MerchantDeletion::deleted:
        ui::show_message(gbk("当前商户清空删除成功！"));
        break;
    case MerchantDeletion::not_own:
        // No longer one of the account's merchants (reassigned meanwhile, say).
        ui::show_message(merchant_not_own_text());
        break;
    case MerchantDeletion::failed:
        show_db_failure(failure);
        break;
    }
    refill_after_change(host, conn, outcome == MerchantDeletion::failed);
}

} // namespace

void reload_merchant_combo(ui::Window& host) {
    DbConnection conn = open_database();
    if (!may_now_or_told(conn, ConsolePage::merchants)) {
        host.combo_clear(merchant_combo);
        clear_choice(host);
        return;
    }
    fill_merchant_combo(host, conn, false);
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
    window->on_clicked(form::MerchantsPage::按钮13, [window] { search_merchant(*window); });
    window->on_clicked(form::MerchantsPage::按钮5, [window] { reset_merchant_password(*window); });
    window->on_clicked(form::MerchantsPage::按钮6, [window] { delete_merchant(*window); });
    window->on_clicked(form::MerchantsPage::按钮4, [] { open_staff_window(); });
    window->on_clicked(form::MerchantsPage::按钮3, [window] { open_merchant_window_for_add(*window); });
    window->on_clicked(form::MerchantsPage::按钮7, [window] { open_merchant_window_for_edit(*window); });
}

} // namespace pc
