// The bills query of 100,000 paid orders as the user runs it: 按钮19 pressed on the bills page, the
// rows read on the query's worker thread, their fee and time cells made, the list filled and painted.
// Floor: the fetch alone, a bare client streaming the same statement's rows off a plain connection
// opened beforehand (mysql_use_result, as the console reads them) and reading every field of every
// row. Times are the median of the runs, printed with their min and max. Memory:
// the process's peak during a first long query and during a query over the full list of the one
// before (whose rows must be gone before the new ones are read), and what it still holds after the
// query, against the text of the list's cells.
// Usage (through scripts/bench): bills_query_bench
#include "bare_client.h"
#include "bench_window.h"
#include "bills_data.h"
#include "core/time_text.h"
#include "reporting/bills.h"
#include "reporting/bills_page.h"
#include "runtime/list_view.h"

#include <QApplication>

using namespace pc;
using namespace pc::bench;

int main(int argc, char** argv) {
    constexpr int rows = 100000;
    constexpr int runs = 11;
    DbConnection conn = paid_orders_database(rows);
    BenchWindow window(argc, argv);
    ui::Window& main = window.main();
    choose_all_paid_orders(main);
    auto query = [&] {
        window.press_and_wait("按钮19", bills_query_running);
        QApplication::processEvents(); // the list's first paint
    };

    // The list's characters first drawn by a query of ten rows: the pages of the font file they come
    // from count as resident memory, but not as the list's.
    main.set_text("结束时间框", "2018-08-01 00:00:09");
    query();
    require(main.list_view_count("超级列表框1") == 10, "the list of ten rows");
    main.set_text("结束时间框", bills_end_box);

    // Memory first, while nothing of an earlier long query is around.
    const std::size_t before = settled_resident_bytes();
    reset_peak_memory();
    query();

    const std::size_t peak = peak_resident_bytes() - before;
    const std::size_t held = settled_resident_bytes() - before;
    reset_peak_memory();
    query();
    const std::size_t requery_peak = peak_resident_bytes() - before;
    const ui::TextRowsModel* model = ui::list_model(main.control("超级列表框1"));
    require(model != nullptr && model->rowCount() == rows, "the list filled by the query");
    const double text = static_cast<double>(model->rows().text_bytes());

    const std::string statement =
        *build_bills_statement(conn, BillsSubList::paid, PayClassChoice::every,
                               to_unix_time_text(to_time(bills_start_box), true, true),
                               to_unix_time_text(to_time(bills_end_box), true, true), gbk("一号店"), "S0001");
    BareConnection bare(bench_database());
    // Each query replaces the full list of the one before, as a user's next query does.
    const Timings t = time_against_floor(
        runs, query, [&] { require(bare.read_every_field(statement, true) == rows, "floor rows"); });

    std::printf("bills query of %d paid orders, list text %.1f MB (%.0f bytes a row), %d runs\n", rows,
                text / 1e6, text / rows, runs);
    bool ok = report_against_floor("  page handler", "  floor (streamed fetch)", "  query / fetch", t, 1.3);
    std::printf("  memory: peak +%.1f MB (first query), +%.1f MB (query over a full list), held after the "
                "query +%.1f MB\n",
                static_cast<double>(peak) / 1e6, static_cast<double>(requery_peak) / 1e6,
                static_cast<double>(held) / 1e6);
    ok = report_ratio("  peak memory / list text", static_cast<double>(peak) / text, 2.0) && ok;
    ok =
        report_ratio("  peak of a re-query / list text", static_cast<double>(requery_peak) / text, 2.0) && ok;
    ok = report_ratio("  held memory / list text", static_cast<double>(held) / text, 2.0) && ok;
    return ok ? 0 : 1;
}
