// The window's event loop while the bills query of 1,000,000 paid orders runs: a timer on the window
// thread measures the longest time it goes unanswered, from the press of 按钮19 until the list is
// filled and painted, for a first query (over an emptied list) and for one over the full list of the
// one before. Each figure is the median of three runs, printed with their min and max.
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
    constexpr int runs = 3;
    DbConnection conn = paid_orders_database(rows);
    BenchWindow window(argc, argv);
    ui::Window& main = window.main();
    choose_all_paid_orders(main);
    // The queries' times and their longest event-loop gaps in milliseconds.
    struct Samples {
        std::vector<double> seconds, gaps;
    };
    Samples first, over_full_list;
    auto timed_query = [&](Samples& into) {
        EventLoopLatency latency;
        latency.start();
        into.seconds.push_back(time_once([&] {
            window.press_and_wait("按钮19", bills_query_running);
            ui::wait_handling_events(50); // the list's first paint
        }));
        into.gaps.push_back(latency.stop());
        require(main.list_view_count("超级列表框1") == rows, "the list filled by the query");
    };
    for (int r = 0; r < runs; ++r) {
        // A range that ends before it starts: no rows, an empty list.
        main.set_text("结束时间框", "2018-07-31 23:59:59");
        window.press_and_wait("按钮19", bills_query_running);
        require(main.list_view_count("超级列表框1") == 0, "the emptied list");
        main.set_text("结束时间框", bills_end_box);
        timed_query(first);
        timed_query(over_full_list);
    }

    std::printf("bills query of %d paid orders, %d runs\n", rows, runs);
    print_spread("  first query", spread_of(first.seconds));
    bool ok = report_event_gaps("  longest event-loop gap", first.gaps);
    print_spread("  query over a full list", spread_of(over_full_list.seconds));
    ok = report_event_gaps("  longest event-loop gap", over_full_list.gaps) && ok;
    return ok ? 0 : 1;
}
