#include "admin/staff_window.h"

#include "admin/selected_merchant.h"
#include "admin/staff.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "form/StaffWindow.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <memory>

namespace pc {
namespace {

void submit_staff(ui::Window& window, DbConnection& conn) {
    if (!may_act_or_told(conn, ConsolePage::merchants)) {
        return;
    }
    const SelectedMerchant& merchant = selected_merchant();
    StaffRow entry{{}, {}, {}, merchant.selected_shopid, merchant.selected_shopname};
    // A character GBK cannot hold would be stored as "?": refused at its box.
    if (!ui::read_storable_text(window, form::StaffWindow::编辑框1, gbk("员工编号"), entry.workid) ||
        !ui::read_storable_text(window, form::StaffWindow::编辑框2, gbk("员工姓名"), entry.name) ||
        !ui::read_storable_text(window, form::StaffWindow::编辑框3, gbk("登录密码"), entry.password)) {
        return;
    }
    if (auto missing = first_missing_staff_field(entry)) {
        ui::show_message(*missing);
        return;
    }
    // Staff logins are only ever added to one of the account's own merchants; a lookup that failed
    // is told as the failure it is.
    if (!merchant_own_or_told(conn, entry.shopid)) {
        return;
    }
    // Without the lookup the number cannot be checked, so nothing is written.
    const std::optional<bool> taken = staff_number_taken(conn, entry.shopid, entry.workid);
    if (!taken) {
        show_db_failure(conn);
        return;
    }
    if (*taken) {
        ui::show_message(gbk("系统已存在此WORKID"));
        return;
    }
    switch (insert_staff(conn, login_state(), entry)) {
    case StaffInsert::added:
        break;
    case StaffInsert::not_own:
        // The merchant left the account after the lookup above.
        ui::show_message(merchant_not_own_text());
        return;
    case StaffInsert::failed:
        // Left silent, the user could not tell a refused login from a lost click; the server's reason
        // (a number too long for its column, say) comes with it.
        show_db_failure(gbk("新增失败！") + "\n" + db_failure_text(conn));
        return;
    }
    ui::show_message(staff_credentials_text(entry.workid, entry.name, entry.password));
    window.set_text(form::StaffWindow::编辑框1, "");
    window.set_text(form::StaffWindow::编辑框2, "");
    window.set_text(form::StaffWindow::编辑框3, "");
    window.close();
}

} // namespace

ui::Window* create_staff_window() {
    ui::Window* window = ui::Window::load(form::StaffWindow::StaffWindow);
    if (window == nullptr) {
        return nullptr;
    }
    auto conn = std::make_shared<DbConnection>();
    window->centre_on_screen();
    window->on_clicked(form::StaffWindow::按钮1, [window, conn] { submit_staff(*window, *conn); });
    // The handlers share the connection and live as long as the ui::Window object, which outlasts its form:
    // the connection closes with the form.
    window->on_destroyed([conn] { db_close(*conn); });
    window->on_created([conn] { *conn = open_database(); });
    window->run_created();
    return window;
}

void open_staff_window() {
    if (!allowed_or_told(may_manage_merchants(login_state()))) {
        return;
    }
    const SelectedMerchant& merchant = selected_merchant();
    // A chosen name whose row was not found has no id: its staff would belong to no merchant.
    if (merchant.selected_shopname.empty() || merchant.selected_shopid.empty()) {
        ui::show_message(gbk("请先选择商户名称再新增"));
        return;
    }
    if (ui::Window* window = create_staff_window()) {
        window->open_modal();
    }
}

} // namespace pc
