#include "reporting/list_export_ui.h"

#include "console/dialogs.h"
#include "core/gbk_text.h"
#include "form/BillsPage.h"
#include "form/CouponStatsPage.h"
#include "form/FlowStatsPage.h"
#include "reporting/list_export.h"
#include "reporting/xls_writer.h"
#include "runtime/app.h"
#include "runtime/list_view.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <chrono>

namespace pc {
namespace {

// Pumps window messages once some milliseconds of work have passed since the last pump, so the
// window still repaints and answers during a long export without paying for a pump per cell. The
// writer calls it every few hundred cells (kXlsStepsPerPump), so the clock is read that often only.
class BudgetPump {
  public:
    void operator()() {
        const auto now = Clock::now();
        if (now - last_ >= budget) {
            ui::process_events();
            last_ = Clock::now();
        }
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds budget{5};
    Clock::time_point last_ = Clock::now();
};

void export_list(ui::Window& host, const char* list, const char* button) {
    // Disabled for the whole export (it would be at its end anyway), so a second press during the
    // pumping cannot start a second export into the same file.
    host.set_enabled(button, false);
    XlsWriter writer([pump = BudgetPump()]() mutable { pump(); });
    // Titles and rows read from the list in one go, before anything is pumped: a query started
    // meanwhile cannot change what is exported.
    const ui::ListRows rows = ui::list_view_rows(host, list);
    const std::string chosen = show_save_dialog(&host, {}, gbk("选择保存目录"), gbk("Excel表格(*.xls)"));
    const std::string path = export_file_path(chosen);
    if (!path.empty()) {
        writer.export_list(rows.titles, rows.rows, path);
        if (writer.save_error() != 0) {
            ui::show_message(export_failure_text(writer.save_fault()), ui::MessageButtons::ok,
                             ui::MessageIcon::error);
        } else if (writer.cut().any()) {
            // The file holds what the format keeps; the user learns what it does not.
            ui::show_message(export_cut_text(writer.cut()), ui::MessageButtons::ok, ui::MessageIcon::warning);
        }
    }
    host.set_enabled(button, false);
}

const char* bills_list(const ui::Window& host) {
    switch (host.tab_current(form::BillsPage::高级选择夹1)) {
    case 0:
        return form::BillsPage::超级列表框1;
    case 1:
        return form::BillsPage::超级列表框6;
    case 2:
        return form::BillsPage::超级列表框7;
    default:
        return nullptr;
    }
}

} // namespace

void export_bill_list(ui::Window& host) {
    if (const char* list = bills_list(host)) {
        export_list(host, list, form::BillsPage::账单导出按钮);
    }
}

void export_flow_list(ui::Window& host) {
    export_list(host, form::FlowStatsPage::超级列表框2, form::FlowStatsPage::流水导出);
}

void export_coupon_list(ui::Window& host) {
    export_list(host, form::CouponStatsPage::超级列表框3, form::CouponStatsPage::券码导出);
}

void bind_list_exports(ui::Window& host) {
    ui::Window* window = &host;
    window->on_clicked(form::BillsPage::账单导出按钮, [window] { export_bill_list(*window); });
    window->on_clicked(form::FlowStatsPage::流水导出, [window] { export_flow_list(*window); });
    window->on_clicked(form::CouponStatsPage::券码导出, [window] { export_coupon_list(*window); });
}

} // namespace pc
