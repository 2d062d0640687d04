#include "reporting/flow_stats_page.h"

#include "console/console_page_ui.h"
#include "console/date_box.h"
#include "console/date_picker_popup.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/merchant_cache.h"
#include "core/settings.h"
#include "form/FlowStatsPage.h"
#include "reporting/flow_stats.h"
#include "reporting/wait_window.h"
#include "runtime/list_view.h"
#include "runtime/message_box.h"
#include "runtime/page_run.h"
#include "runtime/ui_thread.h"
#include "runtime/window.h"

#include <algorithm>
#include <array>
#include <memory>

namespace pc {
namespace {

constexpr const char* list = form::FlowStatsPage::超级列表框2;

// One run at a time; the wait window, not the buttons, shows it going on.
ui::PageRun page_run;

// Every call is carried out on the user-interface thread, in the order the worker makes it. A page
// or wait window that has gone meanwhile reads as empty and takes no writes.
class PageAccess final : public FlowStatsPageAccess {
  public:
    PageAccess(ui::WindowRef host, ui::WindowRef wait) : host_(std::move(host)), wait_(std::move(wait)) {}

    std::string start_box_text() override { return read_text(form::FlowStatsPage::开始时间框1); }
    std::string end_box_text() override { return read_text(form::FlowStatsPage::结束时间框1); }
    bool fee_update_ticked() override {
        bool ticked = false;
        host_.call([&](ui::Window& w) { ticked = w.is_checked(form::FlowStatsPage::统计手续费); });
        return ticked;
    }
    void clear_list() override {
        host_.call([](ui::Window& w) { w.list_clear(list); });
    }
    // Finished rows in one hand-over: packed here on the worker, so the window thread only appends
    // them to the list in one insertion. The worker does not wait for it: the window thread may be
    // painting, and every later hand-over finds the rows in the list.
    void add_rows(std::span<const FlowStatsRow> rows) override {
        PackedRows packed;
        std::array<std::string_view, flow_column_count> cells;
        for (const FlowStatsRow& row : rows) {
            std::copy(row.begin(), row.end(), cells.begin());
            packed.append(cells.data(), cells.size());
        }
        host_.post([packed = std::move(packed)](ui::Window& w) { ui::append_list_rows(w, list, packed); });
    }
    void show_totals(const FlowTotals& totals) override {
        host_.call([&](ui::Window& w) {
            w.set_text(form::FlowStatsPage::微信总和标签, totals[2]);
            w.set_text(form::FlowStatsPage::支付宝总和标签, totals[0]);
            w.set_text(form::FlowStatsPage::分期金额, totals[1]);
            w.set_text(form::FlowStatsPage::标签_支付宝手续费, totals[3]);
            w.set_text(form::FlowStatsPage::标签_微信手续费, totals[4]);
            w.set_text(form::FlowStatsPage::标签_总合计退款, totals[5]);
        });
    }
    void offer_export(bool offered) override {
        host_.call([offered](ui::Window& w) { w.set_enabled(form::FlowStatsPage::流水导出, offered); });
    }
    void close_wait_window() override {
        wait_.call([](ui::Window& w) { w.close(); });
    }
    void show_failure(const std::string& text) override {
        ui::run_on_ui_thread([&] { show_db_failure(text); });
    }
    void show_notice(const std::string& text) override {
        ui::run_on_ui_thread([&] { ui::show_message(text); });
    }
    // On the worker's thread, which has no windows, this is a plain sleep.
    void pause() override { pump_wait(10); }

  private:
    std::string read_text(const char* box) {
        std::string text;
        host_.call([&](ui::Window& w) { text = w.text(box); });
        return text;
    }

    ui::WindowRef host_;
    ui::WindowRef wait_;
};

// What a worker works on, taken when the run starts: the worker never reads what the user-interface
// thread owns.
struct FlowRun {
    ui::WindowRef wait;
    LoginState account; // the account's role, without its connection
    MerchantCache merchants;
};

// The worker's routine: the whole run on its own connection, the page reached through `host`.
ui::PageRun::End flow_statistics_thread(const ui::WindowRef& host, const FlowRun& run) {
    PageAccess page(host, run.wait);
    flow_statistics_worker(page, run.account, run.merchants, open_database());
    return {};
}

} // namespace

void show_flow_stats_page(ui::Window& main) {
    show_ranged_page(main, ConsolePage::flow_stats, form::FlowStatsPage::开始时间框1,
                     form::FlowStatsPage::结束时间框1);
}

void start_flow_statistics(ui::Window& host) {
    // The run can rewrite stored fees: it checks the account itself, whatever path reached it.
    if (!statistics_run_may_start(page_run, ConsolePage::flow_stats)) {
        return;
    }
    ui::Window* wait = open_wait_window();
    // The cache is written only when the main window opens; the worker keeps its own copy so that it
    // never reads what this thread owns.
    auto run = std::make_shared<FlowRun>(
        FlowRun{ui::WindowRef(wait), account_copy(login_state()), merchant_cache()});
    if (!page_run.start(host,
                        [run](const ui::WindowRef& page) { return flow_statistics_thread(page, *run); }) &&
        wait != nullptr) {
        // No worker will close the wait window.
        wait->close();
    }
}

void bind_flow_stats_page(ui::Window& host) {
    ui::Window* window = &host;
    window->on_clicked(form::FlowStatsPage::按钮2, [window] { start_flow_statistics(*window); });
    bind_date_boxes(host, {form::FlowStatsPage::开始时间框1, form::FlowStatsPage::结束时间框1});
}

bool flow_statistics_running() {
    return page_run.running();
}

} // namespace pc
