#include "reporting/receipt_ui.h"

#include "core/gbk_text.h"
#include "core/settings.h"
#include "form/BillsPage.h"
#include "reporting/receipt.h"
#include "runtime/printer.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* paid_list = form::BillsPage::超级列表框1;

} // namespace

void print_receipt(ui::Window& host) {
    const int row = host.list_selected_row(paid_list);
    if (row < 0) {
        return;
    }
    auto cell = [&](int column) { return host.list_view_item_text(paid_list, row, column); };
    const ReceiptCells cells{cell(0), cell(7), cell(3), cell(2), cell(5), cell(1), cell(8), cell(6)};
    // The receipt is the row as the list shows it: nothing is asked of the database, so a receipt
    // prints also while the server is out of reach.
    const ReceiptSettings settings{app_settings().receipt_heading, app_settings().support_phone};
    ui::print_text_job(gbk("白翎鹊收银单"), build_receipt_text(cells, settings));
}

std::vector<ui::MenuItem> 打印菜单(ui::Window& host) {
    ui::Window* window = &host;
    return {{gbk("点击打印"), [window] { print_receipt(*window); }}};
}

void open_print_menu(ui::Window& host) {
    ui::popup_menu(打印菜单(host));
}

void bind_receipt_printing(ui::Window& host) {
    ui::Window* window = &host;
    window->on_right_click(paid_list, [window] { open_print_menu(*window); });
}

} // namespace pc
