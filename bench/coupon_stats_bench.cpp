// Coupon statistics of 1,000 merchants over 1,000,000 coupons (1,000 a merchant, the three classes in
// turn, all in the range) through the real main window and its coupon page, whose run goes on a
// worker thread. Measured: the longest time the window thread's event loop goes unanswered from the
// press of 券码查询 until the list is filled and painted (a timer on that thread), and the run's time
// against the same statements run the way the page ran them before it had a worker: one after the
// other on the window thread, on a connection opened for the run. The list must hold exactly what
// that way computes.
// Usage (through scripts/bench): coupon_stats_bench [folder] [runs]   (runs default 3; medians)
#include "bench_window.h"
#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "core/time_text.h"
#include "event_latency.h"
#include "reporting/coupon_stats.h"
#include "reporting/coupon_stats_page.h"
#include "runtime/list_view.h"

#include <QApplication>

using namespace pc;
using namespace pc::bench;

namespace {

constexpr int merchants = 1000;
constexpr int coupons_each = 1000;
constexpr const char* start_box = "2018-08-01 00:00:00";
constexpr const char* end_box = "2018-08-01 23:59:59";
constexpr long long range_start = 1533052800;

std::string shop_id(int i) {
    return std::to_string(2018080100000000LL + i);
}

void generate(const DbConnection& conn) {
    for (const char* table : {"zqv_shop_member", "zqv_shop_code"}) {
        require(db_execute(conn, std::string("TRUNCATE TABLE ") + table), "emptying the tables");
    }
    std::string members = "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES ";
    for (int i = 0; i < merchants; ++i) {
        members += std::string(i == 0 ? "" : ",") + "('" + shop_id(i) + "', '" + gbk("商户") +
                   std::to_string(i) + "', 'p')";
    }
    require(db_execute(conn, members), "merchants");
    const std::string classes[] = {gbk("微团券"), gbk("口碑券"), gbk("点评团购券")};
    constexpr int batch = 5000;
    std::string statement;
    int in_batch = 0;
    for (int i = 0; i < merchants; ++i) {
        for (int j = 0; j < coupons_each; ++j) {
            statement +=
                in_batch == 0 ? "INSERT INTO zqv_shop_code (Shopid, code_class, money, time) VALUES (" : ",(";
            statement += "'" + shop_id(i) + "', '" + classes[j % 3] + "', " +
                         std::to_string(1 + (i + j) % 50) + "." + std::to_string(10 + j % 90) + ", " +
                         std::to_string(range_start + j * 86) + ")";
            if (++in_batch == batch) {
                require(db_execute(conn, statement), "coupons");
                statement.clear();
                in_batch = 0;
            }
        }
    }
    if (in_batch != 0) {
        require(db_execute(conn, statement), "coupons");
    }
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    {
        DbConnection conn = open_database(bench_database());
        require(conn.is_open(), "connection");
        generate(conn);
    }
    BenchWindow window(argc, argv);
    ui::Window& main = window.main();
    require(merchant_cache().entries.size() == merchants, "the merchants in the cache");
    main.press("超级按钮7");
    main.set_text("开始时间框2", start_box);
    main.set_text("结束时间框2", end_box);
    const std::string from = to_unix_time_text(to_time(start_box), true, true);
    const std::string to = to_unix_time_text(to_time(end_box), true, true);

    std::vector<double> page_runs, thread_runs, gaps;
    std::vector<std::vector<std::string>> computed;
    for (int r = 0; r < runs; ++r) {
        EventLoopLatency latency;
        latency.start();
        page_runs.push_back(time_once([&] {
            window.press_and_wait("券码查询", coupon_statistics_running);
            ui::wait_handling_events(50); // the list's first paint
        }));
        gaps.push_back(latency.stop());
        thread_runs.push_back(time_once([&] {
            DbConnection conn = open_database(bench_database());
            auto counted = coupon_stats_run(conn, login_state(), merchant_cache(), from, to);
            require(counted.has_value() && counted->notice.empty(), "the statements on the window thread");
            computed = std::move(counted->rows);
            db_close(conn);
        }));
        std::printf("run %d: page %.3f s (longest event-loop gap %.0f ms), on the window thread %.3f s\n",
                    r + 1, page_runs.back(), gaps.back(), thread_runs.back());
    }
    TextTable shown = ui::list_view_table(main, "超级列表框3");
    require(!shown.empty(), "the list");
    shown.erase(shown.begin()); // the titles
    const bool same = shown == computed;

    const double page = median(page_runs);
    const double thread = median(thread_runs);
    std::printf("coupon statistics, %d merchants, %d coupons, 6 statements a merchant (medians of %d runs)\n",
                merchants, merchants * coupons_each, runs);
    std::printf("  page run: %.3f s   the same statements on the window thread: %.3f s\n", page, thread);
    bool ok = report_ratio("  page run / window-thread run", page / thread, 1.1);
    ok = report_event_gap("  longest event-loop gap", *std::max_element(gaps.begin(), gaps.end())) && ok;
    std::printf("  list as computed on the window thread: %s\n", same ? "yes" : "NO");
    return ok && same ? 0 : 1;
}
