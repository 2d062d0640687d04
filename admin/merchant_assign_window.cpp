#include "admin/merchant_assign_window.h"

#include "admin/merchant_assign.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "form/MerchantAssignWindow.h"
#include "form/PermissionsPage.h"
#include "runtime/list_checks.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace pc {
namespace {

constexpr const char* assign_list = form::MerchantAssignWindow::超级列表框1;

QPointer<ui::Window>& open_window() {
    static QPointer<ui::Window> window;
    return window;
}

// Fills the list on the window's connection, opened again when the server has dropped it while the
// window stood idle.
void reload_assign_list(ui::Window& window, DbConnection& conn, const std::optional<std::string>& fragment) {
    window.list_clear(assign_list);
    if (!may_act_or_told(conn, ConsolePage::permissions)) {
        return;
    }
    std::optional<std::vector<AssignRow>> rows =
        assign_rows(conn, login_state().provider_name, fragment, assign_sub_user());
    if (!rows) {
        show_db_failure(conn);
        return;
    }
    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows->size());
    for (const AssignRow& row : *rows) {
        cells.push_back(row.cells);
    }
    window.list_set_rows(assign_list, std::move(cells));
    for (std::size_t i = 0; i < rows->size(); ++i) {
        ui::list_view_set_check(window, assign_list, static_cast<int>(i), (*rows)[i].assigned);
    }
}

// 按钮1 "搜索": the merchants whose name holds the text of 编辑框1. A character GBK cannot hold would be
// sent as "?": refused at its box, and the list stays as it was.
void search_assign_list(ui::Window& window, DbConnection& conn) {
    std::string fragment;
    if (!ui::read_storable_text(window, form::MerchantAssignWindow::编辑框1, gbk("搜索框"), fragment)) {
        return;
    }
    reload_assign_list(window, conn, fragment);
}

void toggle_assignment(ui::Window& window, DbConnection& conn, int row, bool checked) {
    // A change that does not stand puts the box back as it was, so the list shows only assignments
    // that exist.
    auto put_back = [&window, row, checked] { ui::list_view_set_check(window, assign_list, row, !checked); };
    if (!may_act_or_told(conn, ConsolePage::permissions)) {
        put_back();
        return;
    }
    const std::string shopid = window.list_view_item_text(assign_list, row, 1);
    const AssignmentWrite outcome =
        set_merchant_assignment(conn, login_state().provider_name, shopid, checked, assign_sub_user());
    if (outcome != AssignmentWrite::written) {
        put_back();
        ui::show_message(assignment_refusal_text(outcome, checked));
    }
}

// MerchantAssignWindow created: opens the window's connection and empties its list.
void init_assign_window(ui::Window& window, DbConnection& conn) {
    conn = open_database();
    window.list_clear(assign_list);
}

// MerchantAssignWindow destroyed: closes the window's connection, which the handlers sharing it would
// otherwise hold until the ui::Window object goes, later than the form.
void close_assign_window(DbConnection& conn) {
    db_close(conn);
}

} // namespace

ui::Window* create_merchant_assign_window() {
    ui::Window* window = ui::Window::load(form::MerchantAssignWindow::MerchantAssignWindow);
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    auto conn = std::make_shared<DbConnection>();
    window->on_clicked(form::MerchantAssignWindow::按钮2,
                       [window, conn] { reload_assign_list(*window, *conn, std::nullopt); });
    window->on_clicked(form::MerchantAssignWindow::按钮1,
                       [window, conn] { search_assign_list(*window, *conn); });
    ui::on_list_check_changed(*window, assign_list, [window, conn](int row, bool checked) {
        toggle_assignment(*window, *conn, row, checked);
    });
    window->on_destroyed([conn] { close_assign_window(*conn); });
    window->on_created([window, conn] { init_assign_window(*window, *conn); });
    window->run_created();
    open_window() = window;
    return window;
}

ui::Window* open_merchant_assignment(ui::Window& host) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return nullptr;
    }
    const int row = host.list_selected_row(form::PermissionsPage::超级列表框4);
    if (row < 0) {
        ui::show_message(gbk("没有选择数据！"));
        return nullptr;
    }
    ui::Window* window = open_window().data();
    if (window != nullptr) {
        // Taken over for another sub-account: its boxes showed the previous one's merchants.
        window->list_clear(assign_list);
    } else {
        window = create_merchant_assign_window();
        if (window == nullptr) {
            return nullptr;
        }
    }
    window->show();
    assign_sub_user() = host.list_view_item_text(form::PermissionsPage::超级列表框4, row, 1);
    return window;
}

} // namespace pc
