// The window's event loop while the bills query of 1,000,000 paid orders runs: a timer on the window
// thread measures the longest time it goes unanswered, from the press of 按钮19 until the list is
// filled and painted, for a first query and for one over the full list of the one before.
// Usage (through scripts/bench): bills_latency_bench
#include "bench_window.h"
#include "bills_data.h"
#include "event_latency.h"
#include "reporting/bills_page.h"

#include <QApplication>

using namespace pc;
using namespace pc::bench;

int main(int argc, char** argv) {
    constexpr int rows = 1000000;
    DbConnection conn = paid_orders_database(rows);
    BenchWindow window(argc, argv);
    ui::Window& main = window.main();
    choose_all_paid_orders(main);

    std::printf("bills query of %d paid orders\n", rows);
    bool ok = true;
    for (const char* which : {"first query", "query over a full list"}) {
        EventLoopLatency latency;
        latency.start();
        const double seconds = time_once([&] {
            window.press_and_wait("按钮19", bills_query_running);
            ui::wait_handling_events(50); // the list's first paint
        });
        const double gap = latency.stop();
        require(main.list_view_count("超级列表框1") == rows, "the list filled by the query");
        std::printf("  %s: %.3f s\n", which, seconds);
        ok = report_event_gap("  longest event-loop gap", gap) && ok;
    }
    return ok ? 0 : 1;
}
