// The paid-orders list of a provider with few merchants: 3 merchants and 1,200,000 orders, of which
// the chosen merchant 一号店 has 100,000 in the range and 300,000 a year before it, the two others
// 400,000 each in the range. Measured: 按钮19 pressed on the bills page with 一号店 chosen, as the user
// runs it (the console's own statement, whatever its shape), until the list is filled and painted.
// Floor: a bare client fetching the same 100,000 rows by shop id and time range (mysql_store_result).
// Times are the median of the runs, printed with their min and max. Also printed: how many rows the
// server read for each (its Handler_read counters). The server's
// statistics are left as the load leaves them, as on a server whose orders have just grown.
// Usage (through scripts/bench): bills_small_provider_bench
#include "bench_window.h"
#include "bills_data.h"
#include "core/time_text.h"
#include "reporting/bills_page.h"

#include <QApplication>
#include <mysql.h>

using namespace pc;
using namespace pc::bench;

namespace {

constexpr int returned = 100000;

// The rows the server has read since it started, all sessions together.
long long server_rows_read(const DbConnection& conn) {
    RecordSet rs = db_query(conn, "SHOW GLOBAL STATUS LIKE 'Handler_read%'");
    require(rs.is_open(), "server status");
    long long total = 0;
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        std::string value;
        db_read_field(rs, 1, value);
        total += std::atoll(value.c_str());
        db_next_row(rs);
    }
    db_free_result(rs);
    return total;
}

} // namespace

int main(int argc, char** argv) {
    constexpr int runs = 7;
    DbConnection conn = open_database(bench_database());
    require(conn.is_open(), "connection");
    empty_bills_tables(conn);
    add_bills_merchant(conn, "S0001", "一号店");
    add_bills_merchant(conn, "S0002", "二号店");
    add_bills_merchant(conn, "S0003", "三号店");
    add_paid_orders(conn, "S0001", "一号店", bills_range_start, returned, 0);
    add_paid_orders(conn, "S0001", "一号店", before_bills_range, 300000, 1000000);
    add_paid_orders(conn, "S0002", "二号店", bills_range_start, 400000, 2000000);
    add_paid_orders(conn, "S0003", "三号店", bills_range_start, 400000, 3000000);

    BenchWindow window(argc, argv);
    ui::Window& main = window.main();
    choose_all_paid_orders(main);
    int chosen = -1;
    for (int i = 0; i < main.combo_count("组合框1"); ++i) {
        if (main.combo_item("组合框1", i) == gbk("一号店")) {
            chosen = i;
        }
    }
    require(chosen >= 0, "一号店 in 组合框1");
    main.combo_select("组合框1", chosen);
    auto query = [&] {
        window.press_and_wait("按钮19", bills_query_running);
        QApplication::processEvents(); // the list's first paint
    };

    const std::string floor = "SELECT * FROM zqv_shop_paylog WHERE Shopid = 'S0001' AND Time between " +
                              to_unix_time_text(to_time(bills_start_box), true, true) + " and " +
                              to_unix_time_text(to_time(bills_end_box), true, true) + " AND status = '" +
                              gbk("已支付") + "'";
    auto fetch = [&] {
        require(mysql_real_query(conn.handle(), floor.data(), floor.size()) == 0, "floor statement");
        MYSQL_RES* result = mysql_store_result(conn.handle());
        require(result != nullptr && mysql_num_rows(result) == returned, "floor rows");
        mysql_free_result(result);
    };

    long long mark = server_rows_read(conn);
    query();
    const long long query_read = server_rows_read(conn) - mark;
    require(main.list_view_count("超级列表框1") == returned, "the list filled by the query");
    mark = server_rows_read(conn);
    fetch();
    const long long floor_read = server_rows_read(conn) - mark;

    const Timings t = time_against_floor(runs, query, fetch);
    std::printf("bills of a provider with 3 merchants and 1,200,000 orders, %d returned, %d runs\n", returned,
                runs);
    std::printf(
        "  server read %lld rows for the page handler, %lld for the floor (by shop id and time range)\n",
        query_read, floor_read);
    return report_against_floor("  page handler", "  floor (by shop id)", "  query / fetch by shop id", t,
                                1.3)
               ? 0
               : 1;
}
