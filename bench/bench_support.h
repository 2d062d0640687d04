#pragma once
// What the benchmarks share: the database server they are given (the PC_TEST_DB_* variables that
// scripts/bench sets, as scripts/test does), timings as min, median and max, and the process's memory.
#include "core/database.h"
#include "core/login_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

namespace pc::bench {

// The server named in the environment; exits with a message when there is none.
inline DbParams bench_database() {
    const char* host = std::getenv("PC_TEST_DB_HOST");
    if (host == nullptr) {
        std::fprintf(stderr, "no database server named: run the benchmarks with scripts/bench\n");
        std::exit(2);
    }
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v == nullptr ? "" : v);
    };
    DbParams params;
    params.host = host;
    params.port = static_cast<unsigned>(std::atoi(env("PC_TEST_DB_PORT").c_str()));
    params.user = env("PC_TEST_DB_USER");
    params.password = env("PC_TEST_DB_PASSWORD");
    params.database = "qinfutong";
    return params;
}

inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::exit(1);
    }
}

// Signs the console in as the main account "bench" of `provider`, writing that account's login row
// when it is missing: the console reads the account's own row again before every action.
inline void log_in_main_account(const std::string& provider) {
    DbConnection conn = open_database(bench_database());
    const std::string name = "'" + db_escape(conn, provider) + "'";
    require(
        db_execute(conn, "INSERT INTO zqv_admin_member (user, passwd, name) SELECT 'bench', '', " + name +
                             " FROM DUAL WHERE NOT EXISTS (SELECT user FROM zqv_admin_member WHERE user = "
                             "'bench' AND name = " +
                             name + ")"),
        "the main account's row");
    // The row as the login would have read it: the account is that row, told apart by its password.
    std::string passwd;
    RecordSet row =
        db_query(conn, "SELECT passwd FROM zqv_admin_member WHERE user = 'bench' AND name = " + name);
    require(static_cast<bool>(row), "the main account's row read back");
    db_read_field(row, "passwd", passwd);
    db_close(conn);
    LoginState& state = login_state();
    state.is_main_account = 1;
    state.provider_name = provider;
    state.login_user = "bench";
    state.row_mark = account_row_mark(passwd);
}

using Clock = std::chrono::steady_clock;

// Seconds one call of `work` takes.
inline double time_once(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The smallest, middle and largest of a set of timings, so that one slow sample on a busy machine
// shows as such and does not decide a verdict.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};
inline Spread spread_of(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}
// "min 1.234  median 1.300  max 1.420" in seconds, for a line of a benchmark's report.
inline void print_spread(const char* name, const Spread& s) {
    std::printf("%-34s min %8.4f s  median %8.4f s  max %8.4f s\n", name, s.min, s.median, s.max);
}

// A line "name: min, median and max s (target <= limit s) ok|OVER", the verdict on the median.
inline bool report_seconds(const char* name, const std::vector<double>& seconds, double limit) {
    const Spread s = spread_of(seconds);
    const bool ok = s.median <= limit;
    std::printf("%-34s min %8.4f s  median %8.4f s  max %8.4f s  (target <= %.2f s)  %s\n", name, s.min,
                s.median, s.max, limit, ok ? "ok" : "OVER");
    return ok;
}

// A line "name: ratio x (target <= limit x) ok|OVER".
inline bool report_ratio(const char* name, double ratio, double limit) {
    const bool ok = ratio <= limit;
    std::printf("%-34s %6.2f x   (target <= %.1f x)  %s\n", name, ratio, limit, ok ? "ok" : "OVER");
    return ok;
}

// The spreads of `runs` timings of `measured` and `floor`, taken in turn so that both see the same
// machine load. Verdicts compare the medians.
struct Timings {
    Spread measured;
    Spread floor;
};
inline Timings time_against_floor(int runs, const std::function<void()>& measured,
                                  const std::function<void()>& floor) {
    std::vector<double> m, f;
    for (int i = 0; i < runs; ++i) {
        m.push_back(time_once(measured));
        f.push_back(time_once(floor));
    }
    return {spread_of(m), spread_of(f)};
}

// The two spreads, one line each, and the line of the ratio of their medians against `limit`.
inline bool report_against_floor(const char* measured_name, const char* floor_name, const char* ratio_name,
                                 const Timings& t, double limit) {
    print_spread(measured_name, t.measured);
    print_spread(floor_name, t.floor);
    return report_ratio(ratio_name, t.measured.median / t.floor.median, limit);
}

// The process's resident memory now and its peak since the last reset_peak_memory(), in bytes
// (Linux: VmRSS and VmHWM of /proc/self/status).
inline std::size_t status_bytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
        }
    }
    return 0;
}
inline std::size_t resident_bytes() {
    return status_bytes("VmRSS");
}
inline std::size_t peak_resident_bytes() {
    return status_bytes("VmHWM");
}
// Gives freed heap back to the system and starts a new peak from the memory resident now.
inline void reset_peak_memory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
inline std::size_t settled_resident_bytes() {
    malloc_trim(0);
    return resident_bytes();
}

} // namespace pc::bench
