// Flow statistics over 1,000 merchants with 100 paid orders each (the five payment classes in turn),
// through the real main window, its flow statistics page and worker thread, against a bare client
// replaying the same statements on one connection. The run's time beyond its mandated 10 ms pauses
// (measured by a thread that sleeps the same 1,000 pauses alongside the run) is compared with the
// replay making the same pauses, whose pause time is not counted either: a statement sent after a
// 10 ms sleep finds client and server idle and takes longer than one sent back to back. The
// back-to-back replay is printed beside it.
// Needs a server with the schema: PC_TEST_DB_HOST, _PORT, _USER, _PASSWORD (scripts/bench starts
// one). Usage:
// flow_stats_bench [work folder] [runs]   (runs default 3; the median is reported)
#include "app/console_windows.h"
#include "app/globals.h"
#include "bench_support.h"
#include "core/database.h"
#include "core/dialogs.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "reporting/flow_stats.h"
#include "reporting/flow_stats_page.h"
#include "runtime/window.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mysql.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace pc;

namespace {

constexpr int kMerchants = 1000;
constexpr int kPaymentsEach = 100;
constexpr const char* kStart = "2018-08-01 00:00:00";
constexpr const char* kEnd = "2018-08-01 23:59:59";

using bench::Clock;
using bench::median;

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

// 1,000 merchants of one provider, each with 100 paid orders inside the range, the five payment
// classes in turn, and one refund.
bool generate(const DbConnection& conn) {
    for (const char* table : {"zqv_shop_member", "zqv_shop_paylog", "zqv_shop_tools", "lanxiu_refund_log"}) {
        if (!must(db_execute(conn, std::string("TRUNCATE TABLE ") + table), conn, "clear")) {
            return false;
        }
    }
    const std::string classes[] = {gbk("支付宝"), gbk("微信支付"), gbk("支付宝6期"), gbk("支付宝12期"),
                                   gbk("龙支付")};
    const std::string paid = gbk("已支付");
    std::string merchants = "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES ";
    std::string refunds = "INSERT INTO lanxiu_refund_log (shopid, refund_money, refund_time) VALUES ";
    std::string payments;
    for (int i = 0; i < kMerchants; ++i) {
        const std::string open = i == 0 ? "('" : ",('";
        merchants += open + shop_id(i) + "','" + gbk("商户") + std::to_string(i) + "','" + kProvider + "')";
        refunds += open + shop_id(i) + "'," + std::to_string(1 + i % 13) + ".5,'2018-08-01 12:00:00')";
        for (int j = 0; j < kPaymentsEach; ++j) {
            payments +=
                (payments.empty() ? "INSERT INTO zqv_shop_paylog (Shopid, Payclass, Money, Time, status, "
                                    "sxf) VALUES ('"
                                  : ",('") +
                shop_id(i) + "','" + classes[j % 5] + "'," + std::to_string(1 + (i + j) % 97) + ".25," +
                std::to_string(1533052800 + j * 800) + ",'" + paid + "',0.01)";
        }
        if ((i + 1) % 50 == 0 && !must(db_execute(conn, std::exchange(payments, {})), conn, "payments")) {
            return false;
        }
    }
    return must(db_execute(conn, merchants), conn, "merchants") &&
           must(payments.empty() || db_execute(conn, payments), conn, "payments") &&
           must(db_execute(conn, refunds), conn, "refunds");
}

// The run through the page: from the press to the worker's end, with the user-interface thread's
// event loop running as in the program. Also gives the time a thread took to sleep the same pauses.
bool timed_run(ui::Window& page, double& run_seconds, double& pause_seconds) {
    double sleeper = 0;
    std::thread pauses([&sleeper] {
        const auto start = Clock::now();
        for (int i = 0; i < kMerchants; ++i) {
            pump_wait(10);
        }
        sleeper = seconds_since(start);
    });
    const auto start = Clock::now();
    page.press("按钮2");
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&loop] {
        if (!flow_statistics_running()) {
            loop.quit();
        }
    });
    poll.start(1);
    loop.exec();
    run_seconds = seconds_since(start);
    pauses.join();
    pause_seconds = sleeper;
    return page.list_view_count("超级列表框2") == kMerchants;
}

// The same statements, sent by the client library alone: each run, its result stored and freed; the
// time of the statements only. `paused`: with the run's 10 ms pause before each merchant's eight
// statements (not counted), so the server sees them as the run sends them.
double replay(const DbParams& params, const MerchantCache& cache, bool paused) {
    MYSQL* mysql = mysql_init(nullptr);
    if (mysql_real_connect(mysql, params.host.c_str(), params.user.c_str(), params.password.c_str(),
                           params.database.c_str(), params.port, nullptr, 0) == nullptr ||
        mysql_set_character_set(mysql, "gbk") != 0) {
        std::fprintf(stderr, "replay: %s\n", mysql_error(mysql));
        mysql_close(mysql);
        return -1;
    }
    // The statements are built as the worker builds them, before any clock starts.
    DbConnection escaper = open_database(params);
    const std::string from = to_unix_time_text(to_time(kStart), true, true);
    const std::string to = to_unix_time_text(to_time(kEnd), true, true);
    std::vector<std::array<std::string, 8>> merchants;
    for (const MerchantCacheEntry& merchant : cache.entries) {
        merchants.push_back(flow_row_statements(escaper, merchant.cache_shopid, from, to, kStart, kEnd));
    }
    auto send = [mysql](const std::string& s) {
        if (mysql_real_query(mysql, s.data(), s.size()) != 0) {
            std::fprintf(stderr, "replay: %s\n", mysql_error(mysql));
            return false;
        }
        if (MYSQL_RES* result = mysql_store_result(mysql)) {
            mysql_free_result(result);
        }
        return true;
    };
    double seconds = 0;
    auto start = Clock::now();
    bool ok = send("set names GBK");
    for (const auto& statements : merchants) {
        if (paused) {
            seconds += seconds_since(start);
            pump_wait(10);
            start = Clock::now();
        }
        for (const std::string& s : statements) {
            ok = ok && send(s);
        }
    }
    seconds += seconds_since(start);
    mysql_close(mysql);
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    init_globals();
    const DbParams params = bench::bench_database();
    app_settings().database = params;
    // No announcement to fetch: a refused connection ends that at once.
    app_settings().announcement_url = "http://127.0.0.1:1/";
    DbConnection conn = open_database(params);
    if (!must(conn.is_open(), conn, "connect") || !generate(conn)) {
        return 1;
    }

    // Logged in as the provider: the main window loads its 1,000 merchants.
    bench::log_in_main_account(kProvider);
    LoginState& state = login_state();
    state.connection = open_database(params);
    ui::Window* page = create_main_window();
    const MerchantCache& cache = merchant_cache();
    if (page == nullptr || cache.entries.size() != kMerchants) {
        std::fprintf(stderr, "the main window did not open with the merchants\n");
        return 1;
    }
    page->show();
    page->press("超级按钮3");
    page->set_text("开始时间框1", kStart);
    page->set_text("结束时间框1", kEnd);

    std::vector<double> beyond;
    std::vector<double> paused_floors;
    std::vector<double> bare_floors;
    for (int r = 0; r < runs; ++r) {
        double run = 0;
        double pauses = 0;
        if (!timed_run(*page, run, pauses)) {
            std::fprintf(stderr, "the run did not fill the list\n");
            return 1;
        }
        const double paused = replay(params, cache, true);
        const double bare = replay(params, cache, false);
        if (paused < 0 || bare < 0) {
            return 1;
        }
        std::printf("run %d: %.3f s, pauses %.3f s, beyond the pauses %.3f s; replay with the pauses %.3f s "
                    "(pauses not counted), without them %.3f s\n",
                    r + 1, run, pauses, run - pauses, paused, bare);
        beyond.push_back(run - pauses);
        paused_floors.push_back(paused);
        bare_floors.push_back(bare);
    }
    const double b = median(beyond);
    const double p = median(paused_floors);
    const double f = median(bare_floors);
    std::printf("flow statistics, %d merchants with %d paid orders each, 8 statements a merchant (medians of "
                "%d runs):\n",
                kMerchants, kPaymentsEach, runs);
    std::printf("  the run beyond its pauses: %.3f s\n", b);
    std::printf("  bare client replaying the same statements with the same pauses: %.3f s\n", p);
    std::printf("  bare client replaying them back to back: %.3f s -> ratio %.2f x\n", f, b / f);
    return bench::report_ratio("  run / replay with the same pauses", b / p, 1.5) ? 0 : 1;
}
