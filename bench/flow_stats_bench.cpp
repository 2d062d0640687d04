// Flow statistics through the real main window, its flow statistics page and worker thread, in two
// shapes: 1,000 merchants with one paid order each, where the console's own cost per merchant shows,
// and 1,000 merchants with 100 paid orders each (the five payment classes in turn), where the
// statements' server time dominates. Each run's time beyond its mandated 10 ms pauses (measured by a
// thread that sleeps the same pauses alongside the run) is compared with a bare client replaying the
// same statements on one connection, on a plain thread of its own as the worker is, with the same
// pauses, whose pause time is not counted either: a statement sent after a 10 ms sleep finds client
// and server idle and takes longer than one sent back to back. Both sides run under the same
// instruments (the window thread's event loop with its gap probe, the sleeping thread), so that only
// the console's own work tells them apart. The back-to-back replay is printed beside it, and the
// longest time the window's event loop went unanswered during the runs.
// Needs a server with the schema: PC_TEST_DB_HOST, _PORT, _USER, _PASSWORD (scripts/bench starts
// one). Usage:
// flow_stats_bench [work folder] [runs] [merchants orders-each]
//   runs default 5 (min, median and max reported, the verdict on the medians); a merchant count and an
//   order count measure that one shape instead of the two.
#include "app/console_windows.h"
#include "app/globals.h"
#include "bare_client.h"
#include "bench_support.h"
#include "console/dialogs.h"
#include "core/database.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "event_latency.h"
#include "reporting/flow_stats.h"
#include "reporting/flow_stats_page.h"
#include "runtime/window.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace pc;

namespace {

// A data set: how many merchants, and how many paid orders each has in the range.
struct Shape {
    int merchants = 0;
    int orders_each = 0;
};
constexpr const char* kStart = "2018-08-01 00:00:00";
constexpr const char* kEnd = "2018-08-01 23:59:59";

using bench::Clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string shop_id(int i) {
    return std::to_string(2018080100000000LL + i);
}

bool must(bool ok, const DbConnection& conn, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", what, db_failure_text(conn).c_str());
    }
    return ok;
}

constexpr const char* kProvider = "bench";

bool clear(const DbConnection& conn, std::initializer_list<const char*> tables) {
    for (const char* table : tables) {
        if (!must(db_execute(conn, std::string("TRUNCATE TABLE ") + table), conn, "clear")) {
            return false;
        }
    }
    return true;
}

// The merchants of one provider, each with one refund in the range.
bool generate_merchants(const DbConnection& conn, int count) {
    if (!clear(conn, {"zqv_shop_member", "zqv_shop_tools", "lanxiu_refund_log"})) {
        return false;
    }
    std::string merchants = "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES ";
    std::string refunds = "INSERT INTO lanxiu_refund_log (shopid, refund_money, refund_time) VALUES ";
    for (int i = 0; i < count; ++i) {
        const std::string open = i == 0 ? "('" : ",('";
        merchants += open + shop_id(i) + "','" + gbk("商户") + std::to_string(i) + "','" + kProvider + "')";
        refunds += open + shop_id(i) + "'," + std::to_string(1 + i % 13) + ".5,'2018-08-01 12:00:00')";
    }
    return must(db_execute(conn, merchants), conn, "merchants") &&
           must(db_execute(conn, refunds), conn, "refunds");
}

// The paid orders of the shape's merchants inside the range, the five payment classes in turn.
bool generate_orders(const DbConnection& conn, const Shape& shape) {
    if (!clear(conn, {"zqv_shop_paylog"})) {
        return false;
    }
    const std::string classes[] = {gbk("支付宝"), gbk("微信支付"), gbk("支付宝6期"), gbk("支付宝12期"),
                                   gbk("龙支付")};
    const std::string paid = gbk("已支付");
    std::string payments;
    for (int i = 0; i < shape.merchants; ++i) {
        for (int j = 0; j < shape.orders_each; ++j) {
            payments +=
                (payments.empty() ? "INSERT INTO zqv_shop_paylog (Shopid, Payclass, Money, Time, status, "
                                    "sxf) VALUES ('"
                                  : ",('") +
                shop_id(i) + "','" + classes[(i + j) % 5] + "'," + std::to_string(1 + (i + j) % 97) + ".25," +
                std::to_string(1533052800 + j * 800) + ",'" + paid + "',0.01)";
        }
        if (payments.size() > 500'000 &&
            !must(db_execute(conn, std::exchange(payments, {})), conn, "payments")) {
            return false;
        }
    }
    return must(payments.empty() || db_execute(conn, payments), conn, "payments");
}

// What both sides of the comparison run under, so that the benchmark's own instruments weigh on each
// alike: the window thread's event loop, with the gap probe ticking and the end asked for every 5 ms,
// and a thread sleeping `pauses` pauses of 10 ms alongside, which gives the run's pause time.
struct Probed {
    double pause_seconds = 0;
    double gap_milliseconds = 0;
};

template <typename Start, typename Finished> Probed run_probed(int pauses, Start start, Finished finished) {
    Probed probed;
    bench::EventLoopLatency latency;
    latency.start();
    std::thread sleeper([&probed, pauses] {
        const auto begin = Clock::now();
        for (int i = 0; i < pauses; ++i) {
            pump_wait(10);
        }
        probed.pause_seconds = seconds_since(begin);
    });
    start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&loop, &finished] {
        if (finished()) {
            loop.quit();
        }
    });
    // Asked as often as the gap timer ticks: a window thread woken every millisecond would compete
    // with the worker for the processor, which the program itself never does.
    poll.setTimerType(Qt::PreciseTimer);
    poll.start(5);
    loop.exec();
    probed.gap_milliseconds = latency.stop();
    sleeper.join();
    return probed;
}

// The run through the page: from the press to the worker's end, with the user-interface thread's
// event loop running as in the program. Also gives the time the sleeper took over the same pauses
// and the longest gap of the window's event loop during the run.
bool timed_run(ui::Window& page, int merchants, double& run_seconds, Probed& probed) {
    Clock::time_point start;
    probed = run_probed(
        merchants,
        [&page, &start] {
            start = Clock::now();
            page.press("按钮2");
        },
        [] { return !flow_statistics_running(); });
    run_seconds = seconds_since(start);
    return page.list_view_count("超级列表框2") == merchants;
}

// The same statements, sent by the client library alone (bench::BareConnection): each run, every field
// of its result read; the time of the statements only. `paused`: with the run's 10 ms pause before each
// merchant's eight statements (not counted), so the server sees them as the run sends them.
double replay(const DbParams& params, const MerchantCache& cache, bool paused) {
    bench::BareConnection bare(params);
    // The statements are built as the worker builds them, before any clock starts.
    DbConnection escaper = open_database(params);
    const std::string from = to_unix_time_text(to_time(kStart), true, true);
    const std::string to = to_unix_time_text(to_time(kEnd), true, true);
    const FlowRowStatements statements_of(escaper, from, to, kStart, kEnd);
    std::vector<std::array<std::string, 8>> merchants;
    for (const MerchantCacheEntry& merchant : cache.entries) {
        merchants.push_back(statements_of.of(escaper, merchant.cache_shopid));
    }
    double seconds = 0;
    auto start = Clock::now();
    bare.execute("set names GBK");
    for (const auto& statements : merchants) {
        if (paused) {
            seconds += seconds_since(start);
            pump_wait(10);
            start = Clock::now();
        }
        for (const std::string& s : statements) {
            bare.read_every_field(s, false);
        }
    }
    return seconds + seconds_since(start);
}

} // namespace

// The replay on a plain thread of its own, as the worker runs, where a pause is a plain sleep; the
// window thread meanwhile runs its event loop under the same instruments as during the run.
double replay_on_a_thread(const DbParams& params, const MerchantCache& cache, bool paused) {
    double seconds = -1;
    std::atomic<bool> done{false};
    std::thread replayer;
    run_probed(
        paused ? static_cast<int>(cache.entries.size()) : 0,
        [&] {
            replayer = std::thread([&] {
                seconds = replay(params, cache, paused);
                done = true;
            });
        },
        [&done] { return done.load(); });
    replayer.join();
    return seconds;
}

struct ShapeResult {
    bool ratio_ok = false;
    bool gap_ok = false;
};

// `runs` runs of the page over the shape's orders, each followed by the two replays, so that all three
// see the same machine load; prints each run and the spreads, gives the verdicts.
ShapeResult measure(ui::Window& page, const DbConnection& conn, const DbParams& params,
                    const MerchantCache& cache, const Shape& shape, int runs) {
    bench::require(generate_orders(conn, shape), "the orders");
    std::printf(
        "flow statistics, %d merchants with %d paid order(s) each, 8 statements a merchant, %d runs:\n",
        shape.merchants, shape.orders_each, runs);
    std::vector<double> beyond;
    std::vector<double> paused_floors;
    std::vector<double> bare_floors;
    std::vector<double> gaps;
    for (int r = 0; r < runs; ++r) {
        double run = 0;
        Probed probed;
        bench::require(timed_run(page, shape.merchants, run, probed), "the run filling the list");
        const double pauses = probed.pause_seconds;
        const double run_gap = probed.gap_milliseconds;
        const double paused = replay_on_a_thread(params, cache, true);
        const double bare = replay_on_a_thread(params, cache, false);
        bench::require(paused >= 0 && bare >= 0, "the replays");
        std::printf(
            "  run %d: %.3f s, pauses %.3f s, beyond the pauses %.3f s, longest event-loop gap %.0f ms; "
            "replay with the pauses %.3f s (pauses not counted), without them %.3f s\n",
            r + 1, run, pauses, run - pauses, run_gap, paused, bare);
        beyond.push_back(run - pauses);
        paused_floors.push_back(paused);
        bare_floors.push_back(bare);
        gaps.push_back(run_gap);
    }
    const bench::Spread b = bench::spread_of(beyond);
    const bench::Spread p = bench::spread_of(paused_floors);
    const bench::Spread f = bench::spread_of(bare_floors);
    bench::print_spread("  the run beyond its pauses", b);
    bench::print_spread("  replay with the same pauses", p);
    bench::print_spread("  replay back to back", f);
    std::printf("  run / replay back to back (medians): %.2f x\n", b.median / f.median);
    ShapeResult result;
    result.ratio_ok = bench::report_ratio("  run / replay with the pauses", b.median / p.median, 1.2);
    result.gap_ok = bench::report_event_gaps("  longest event-loop gap", gaps);
    return result;
}

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<Shape> shapes = {{1000, 1}, {1000, 100}};
    if (argc > 4) {
        shapes = {{std::max(1, std::atoi(argv[3])), std::max(1, std::atoi(argv[4]))}};
    }
    int merchants = 0;
    for (const Shape& shape : shapes) {
        merchants = std::max(merchants, shape.merchants);
    }
    init_globals();
    const DbParams params = bench::bench_database();
    app_settings().database = params;
    // No announcement to fetch: a refused connection ends that at once.
    app_settings().announcement_url = "http://127.0.0.1:1/";
    DbConnection conn = open_database(params);
    if (!must(conn.is_open(), conn, "connect") || !generate_merchants(conn, merchants)) {
        return 1;
    }

    // Logged in as the provider: the main window loads its merchants.
    bench::log_in_main_account(kProvider);
    LoginState& state = login_state();
    state.connection = open_database(params);
    ui::Window* page = create_main_window();
    const MerchantCache& cache = merchant_cache();
    if (page == nullptr || cache.entries.size() != static_cast<std::size_t>(merchants)) {
        std::fprintf(stderr, "the main window did not open with the merchants\n");
        return 1;
    }
    page->show();
    page->press("超级按钮3");
    page->set_text("开始时间框1", kStart);
    page->set_text("结束时间框1", kEnd);

    bool ok = true;
    for (const Shape& shape : shapes) {
        const ShapeResult result = measure(*page, conn, params, cache, shape, runs);
        ok = ok && result.ratio_ok && result.gap_ok;
    }
    return ok ? 0 : 1;
}
