#include "reporting/flow_stats_page.h"

#include "core/dialogs.h"
#include "core/settings.h"
#include "core/threads.h"
#include "reporting/flow_stats.h"
#include "reporting/wait_window.h"
#include "runtime/ui_thread.h"
#include "runtime/window.h"

#include <atomic>
#include <memory>

namespace pc {
namespace {

constexpr const char* list = "超级列表框2";

std::atomic<bool> running{false};
// The running worker's handle, 0 when none. The worker closes it at its end; it cannot get there
// before start_flow_statistics has stored it, since its first hand-over waits for this thread.
std::atomic<ThreadHandle> stats_thread{0};

// Every call is carried out on the user-interface thread, in the order the worker makes it. A page
// or wait window that has gone meanwhile reads as empty and takes no writes.
class PageAccess final : public FlowStatsPageAccess {
  public:
    PageAccess(ui::WindowRef host, ui::WindowRef wait) : host_(std::move(host)), wait_(std::move(wait)) {}

    std::string start_box_text() override { return read_text("开始时间框1"); }
    std::string end_box_text() override { return read_text("结束时间框1"); }
    bool fee_update_ticked() override {
        bool ticked = false;
        host_.call([&](ui::Window& w) { ticked = w.is_checked("统计手续费"); });
        return ticked;
    }
    void clear_list() override {
        host_.call([](ui::Window& w) { w.list_clear(list); });
    }
    int add_row(const std::string& shopid) override {
        int row = -1;
        host_.call([&](ui::Window& w) { row = w.list_add_row(list, shopid); });
        return row;
    }
    void set_cell(int row, int column, const std::string& text) override {
        host_.call([&](ui::Window& w) { w.list_set_cell(list, row, column, text); });
    }
    int row_count() override {
        int count = 0;
        host_.call([&](ui::Window& w) { count = w.list_view_count(list); });
        return count;
    }
    std::string cell(int row, int column) override {
        std::string text;
        host_.call([&](ui::Window& w) { text = w.list_view_item_text(list, row, column); });
        return text;
    }
    void show_totals(const FlowTotals& totals) override {
        host_.call([&](ui::Window& w) {
            w.set_text("微信总和标签", totals[2]);
            w.set_text("支付宝总和标签", totals[0]);
            w.set_text("分期金额", totals[1]);
            w.set_text("标签_支付宝手续费", totals[3]);
            w.set_text("标签_微信手续费", totals[4]);
            w.set_text("标签_总合计退款", totals[5]);
        });
    }
    void enable_export() override {
        host_.call([](ui::Window& w) { w.set_enabled("流水导出", true); });
    }
    void close_wait_window() override {
        wait_.call([](ui::Window& w) { w.close(); });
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

void flow_statistics_worker(PageAccess& page, const MerchantCache& merchants) {
    run_flow_statistics(page, merchants, open_database());
    close_thread_handle(stats_thread.exchange(0));
    running = false;
}

} // namespace

void start_flow_statistics(ui::Window& host) {
    if (running.exchange(true)) {
        return;
    }
    ui::Window* wait = open_wait_window();
    stats_thread = 0;
    // The cache is written only when the main window opens; the worker keeps its own copy so that it
    // never reads what this thread owns.
    auto page = std::make_shared<PageAccess>(ui::WindowRef(&host), ui::WindowRef(wait));
    auto merchants = std::make_shared<const MerchantCache>(merchant_cache());
    const ThreadHandle handle = start_thread([page, merchants](std::int32_t) {
        flow_statistics_worker(*page, *merchants);
        return 0;
    });
    if (handle == 0) {
        // No worker will close the wait window or end the run.
        if (wait != nullptr) {
            wait->close();
        }
        running = false;
        return;
    }
    stats_thread = handle;
}

bool flow_statistics_running() {
    return running;
}

void bind_flow_stats_page(ui::Window& host) {
    ui::Window* window = &host;
    window->on_clicked("按钮2", [window] { start_flow_statistics(*window); });
}

} // namespace pc
