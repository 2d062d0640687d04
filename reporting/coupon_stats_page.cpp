#include "reporting/coupon_stats_page.h"

#include "core/account_rights.h"
#include "core/console_page_ui.h"
#include "core/date_box.h"
#include "core/dialogs.h"
#include "core/merchant_cache.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "reporting/coupon_stats.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* list = "超级列表框3";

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
    {"微信商城标签", 3},  {"微信商城标签1", 2}, {"口碑核销标签", 5},
    {"口碑核销标签1", 4}, {"美团点评标签", 7},  {"美团点评标签1", 6},
};

// The list and its totals, as for no rows when `rows` is empty.
void show_rows(ui::Window& host, std::vector<std::vector<std::string>> rows) {
    std::vector<std::string> texts;
    for (const auto& total : totals) {
        texts.push_back(coupon_column_total(column(rows, total.second)));
    }
    host.list_set_rows(list, std::move(rows));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        host.set_text(totals[i].first, texts[i]);
    }
}

} // namespace

void show_coupon_stats_page(ui::Window& main) {
    if (!may_open_page(login_state(), ConsolePage::coupon_stats)) {
        return;
    }
    register_date_box(main, "开始时间框2");
    register_date_box(main, "结束时间框2");
    select_console_page(main, ConsolePage::coupon_stats);
}

void query_coupon_statistics(ui::Window& host) {
    if (!may_open_page(login_state(), ConsolePage::coupon_stats)) {
        return;
    }
    DbConnection conn = open_database();
    const std::string start = unix_bound(host, "开始时间框2");
    const std::string end = unix_bound(host, "结束时间框2");
    auto run = conn ? coupon_stats_run(conn, login_state(), merchant_cache(), start, end) : std::nullopt;
    if (!run) {
        // Nothing half-counted is shown: the list as for no rows, no export, and the reason.
        show_rows(host, {});
        host.set_enabled("券码导出", false);
        show_db_failure(conn);
        db_close(conn);
        return;
    }
    show_rows(host, std::move(run->rows));
    host.set_enabled("券码导出", true);
    db_close(conn);
    if (!run->notice.empty()) {
        ui::show_message(run->notice);
    }
}

void bind_coupon_stats_page(ui::Window& host) {
    ui::Window* window = &host;
    window->on_clicked("券码查询", [window] { query_coupon_statistics(*window); });
}

} // namespace pc
