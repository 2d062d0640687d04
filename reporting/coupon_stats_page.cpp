#include "reporting/coupon_stats_page.h"

#include "console/console_page_ui.h"
#include "console/date_box.h"
#include "console/date_picker_popup.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/merchant_cache.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "form/CouponStatsPage.h"
#include "reporting/coupon_stats.h"
#include "runtime/list_view.h"
#include "runtime/message_box.h"
#include "runtime/page_run.h"
#include "runtime/ui_thread.h"
#include "runtime/window.h"

#include <memory>
#include <optional>

namespace pc {
namespace {

constexpr const char* list = form::CouponStatsPage::超级列表框3;
constexpr const char* query_button = form::CouponStatsPage::券码查询;
constexpr const char* export_button = form::CouponStatsPage::券码导出;

// One run at a time; both buttons wait for its end: no export of a list that is about to be replaced.
ui::PageRun page_run({query_button, export_button});

std::vector<std::string> column(const std::vector<std::vector<std::string>>& rows, std::size_t c) {
    std::vector<std::string> cells;
    cells.reserve(rows.size());
    for (const auto& row : rows) {
        cells.push_back(row[c]);
    }
    return cells;
}

// Label and column of each total: counts, then amounts, class by class.
constexpr std::pair<const char*, std::size_t> totals[] = {
    {form::CouponStatsPage::微信商城标签, 3}, {form::CouponStatsPage::微信商城标签1, 2},
    {form::CouponStatsPage::口碑核销标签, 5}, {form::CouponStatsPage::口碑核销标签1, 4},
    {form::CouponStatsPage::美团点评标签, 7}, {form::CouponStatsPage::美团点评标签1, 6},
};

// Everything a run works with, read when 查询 is pressed: the worker reads no control and no record
// that the user-interface thread owns.
struct CouponRun {
    std::string start_unix;
    std::string end_unix;
    LoginState account;
    MerchantCache merchants;
    DbParams database;
};

// What the run shows: the list (as for no rows after a failure), its totals, the failure, and what
// it says about the merchants it left out.
struct CouponResult {
    PackedRows rows;
    std::vector<std::string> totals;
    std::optional<std::string> failure;
    std::string notice;
};

CouponResult result_of(std::vector<std::vector<std::string>> rows) {
    CouponResult result;
    for (const auto& total : totals) {
        result.totals.push_back(coupon_column_total(column(rows, total.second)));
    }
    result.rows = packed_rows(rows);
    return result;
}

// The statements of every merchant on the worker's own connection, then the list, the totals and the
// export button as the run's last hand-over sets them.
ui::PageRun::End run_coupon_statistics(const CouponRun& run) {
    DbConnection conn = open_database(run.database);
    auto counted = conn ? coupon_stats_run(conn, run.account, run.merchants, run.start_unix, run.end_unix)
                        : std::nullopt;
    CouponResult result =
        result_of(counted ? std::move(counted->rows) : std::vector<std::vector<std::string>>());
    if (!counted) {
        // Nothing half-counted is shown: the list as for no rows, no export, and the reason.
        result.failure = db_failure_text(conn);
    } else {
        result.notice = std::move(counted->notice);
    }
    db_close(conn); // closed before the hand-over, which may wait on a message box
    return [result = std::move(result)](ui::Window& host) mutable {
        ui::set_list_rows(host, list, std::move(result.rows));
        for (std::size_t i = 0; i < result.totals.size(); ++i) {
            host.set_text(totals[i].first, result.totals[i]);
        }
        host.set_enabled(export_button, !result.failure);
        if (result.failure) {
            show_db_failure(*result.failure);
        } else if (!result.notice.empty()) {
            ui::show_message(result.notice);
        }
    };
}

} // namespace

bool coupon_statistics_running() {
    return page_run.running();
}

void show_coupon_stats_page(ui::Window& main) {
    show_ranged_page(main, ConsolePage::coupon_stats, form::CouponStatsPage::开始时间框2,
                     form::CouponStatsPage::结束时间框2);
}

void query_coupon_statistics(ui::Window& host) {
    if (!statistics_run_may_start(page_run, ConsolePage::coupon_stats)) {
        return;
    }
    auto query = std::make_shared<CouponRun>();
    query->start_unix = unix_bound(host, form::CouponStatsPage::开始时间框2);
    query->end_unix = unix_bound(host, form::CouponStatsPage::结束时间框2);
    query->account = account_copy(login_state());
    query->merchants = merchant_cache();
    query->database = app_settings().database;
    page_run.start(host, [query](const ui::WindowRef&) { return run_coupon_statistics(*query); });
}

void bind_coupon_stats_page(ui::Window& host) {
    ui::Window* window = &host;
    window->on_clicked(query_button, [window] { query_coupon_statistics(*window); });
    bind_date_boxes(host, {form::CouponStatsPage::开始时间框2, form::CouponStatsPage::结束时间框2});
}

} // namespace pc
