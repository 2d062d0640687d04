// Coupon statistics of 1,000 merchants over 1,000,000 coupons (1,000 a merchant, the three classes in
// turn, all in the range) through the real main window and its coupon page, whose run goes on a
// worker thread. Measured: the longest time the window thread's event loop goes unanswered from the
// press of 券码查询 until the list is filled and painted (a timer on that thread), and the run's time
// against a bare client replaying the same statements (the merchants still owned, the six of each
// merchant, then the merchants still owned again) on a plain connection, every field of every result
// read. The list must hold exactly what coupon_stats_run computes. Each figure is the median of the
// runs, printed with their min and max.
// Usage (through scripts/bench): coupon_stats_bench [folder] [runs]   (runs default 3)
#include "bare_client.h"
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

// The statements of a run as the worker sends them, built on `escaper` before any clock starts: the
// one that confirms the merchants still owned, for each merchant and class its count and sum, and the
// same confirmation again at the end.
std::vector<std::string> run_statements(const DbConnection& escaper, const std::string& from,
                                        const std::string& to) {
    std::vector<std::string> shopids;
    for (int i = 0; i < merchants; ++i) {
        shopids.push_back(shop_id(i));
    }
    std::vector<std::string> statements{owned_shopids_statement(escaper, login_state(), shopids)};
    for (const std::string& shopid : shopids) {
        for (CouponClass c : {CouponClass::wetuan, CouponClass::koubei, CouponClass::dianping}) {
            for (CouponMeasure m : {CouponMeasure::count, CouponMeasure::sum}) {
                statements.push_back(build_coupon_statement(escaper, m, shopid, c, from, to));
            }
        }
    }
    statements.push_back(statements.front());
    return statements;
}

// The statements replayed by a bare client on its own connection, opened before the clock starts;
// the seconds they take. Every coupon must be counted once.
double replay(const std::vector<std::string>& statements) {
    BareConnection bare(bench_database());
    std::uint64_t sink = 0;
    long long counted = 0;
    const double seconds = time_once([&] {
        for (std::size_t i = 0; i < statements.size(); ++i) {
            // Between the two confirmations, a count and a sum in turn.
            const bool count = i % 2 == 1 && i + 1 < statements.size();
            bare.rows(statements[i], false,
                      [&](MYSQL_ROW row, const unsigned long* lengths, unsigned fields) {
                          touch_fields(row, lengths, fields, sink);
                          if (count) {
                              counted += std::atoll(row[1]);
                          }
                      });
        }
    });
    require(counted == static_cast<long long>(merchants) * coupons_each,
            "every coupon counted by the replay");
    read_sink = sink;
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 3;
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

    const std::vector<std::string> statements = [&] {
        DbConnection escaper = open_database(bench_database());
        return run_statements(escaper, from, to);
    }();
    std::vector<double> page_runs, replay_runs, gaps;
    for (int r = 0; r < runs; ++r) {
        EventLoopLatency latency;
        latency.start();
        page_runs.push_back(time_once([&] {
            window.press_and_wait("券码查询", coupon_statistics_running);
            QApplication::processEvents(); // the list's first paint
        }));
        gaps.push_back(latency.stop());
        replay_runs.push_back(replay(statements));
        std::printf("run %d: page %.3f s (longest event-loop gap %.0f ms), bare client replay %.3f s\n",
                    r + 1, page_runs.back(), gaps.back(), replay_runs.back());
    }
    TextTable shown = ui::list_view_table(main, "超级列表框3");
    require(!shown.empty(), "the list");
    shown.erase(shown.begin()); // the titles
    DbConnection conn = open_database(bench_database());
    const auto computed = coupon_stats_run(conn, login_state(), merchant_cache(), from, to);
    require(computed.has_value() && computed->notice.empty(), "the rows as coupon_stats_run computes them");
    const bool same = shown == computed->rows;

    std::printf("coupon statistics, %d merchants, %d coupons, 6 statements a merchant (%d runs)\n", merchants,
                merchants * coupons_each, runs);
    bool ok = report_against_floor("  page run", "  bare client replay", "  page run / replay",
                                   {spread_of(page_runs), spread_of(replay_runs)}, 1.1);
    ok = report_event_gaps("  longest event-loop gap", gaps) && ok;
    std::printf("  list as coupon_stats_run computes it: %s\n", same ? "yes" : "NO");
    return ok && same ? 0 : 1;
}
