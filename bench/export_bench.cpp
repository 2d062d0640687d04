// The export of a 65,535-row bills list as the user runs it: 账单导出按钮 pressed on the main window,
// the list read, the worksheet streamed to disk with window events pumped on their time budget.
// Floor: building the same file image in memory and writing it in one call. Times are the median of
// the runs, printed with their min and max.
// Usage (through scripts/bench): export_bench [folder]   (default: the system's temporary folder)
#include "bench_window.h"
#include "bills_data.h"
#include "export_file_image.h"
#include "reporting/bills_page.h"
#include "runtime/list_view.h"
#include "runtime/save_dialog.h"

#include <filesystem>
#include <unistd.h>

using namespace pc;
using namespace pc::bench;

int main(int argc, char** argv) {
    constexpr int rows = 65535; // with the title row, every row a worksheet can number
    constexpr int runs = 11;
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const std::string exported = (folder / ("export_bench_" + std::to_string(::getpid()) + ".xls")).string();
    const std::string floor_file =
        (folder / ("export_bench_floor_" + std::to_string(::getpid()) + ".xls")).string();

    DbConnection conn = paid_orders_database(rows);
    BenchWindow window(argc, argv);
    ui::Window& main = window.main();
    choose_all_paid_orders(main);
    window.press_and_wait("按钮19", bills_query_running);
    require(main.list_view_count("超级列表框1") == rows, "the list filled by the query");
    ui::set_save_dialog_responder([&](const ui::SaveDialogRequest&) { return exported; });

    const TextTable table = ui::list_view_table(main, "超级列表框1");
    const Timings t = time_against_floor(
        runs,
        [&] {
            main.set_enabled("账单导出按钮", true);
            main.press("账单导出按钮");
        },
        [&] { write_once(floor_file, xls_file_image(table)); });
    const bool same = read_file(exported) == read_file(floor_file);

    std::printf("export of a %d-row bills list (%zu bytes), %d runs\n", rows,
                static_cast<std::size_t>(std::filesystem::file_size(exported)), runs);
    const bool ok = report_against_floor("  window export", "  floor (image built, one write)",
                                         "  export / floor", t, 2.0);
    std::printf("  files identical: %s\n", same ? "yes" : "NO");
    std::remove(exported.c_str());
    std::remove(floor_file.c_str());
    return ok && same ? 0 : 1;
}
