// How much the record-by-record streaming of XlsWriter costs against writing the finished file in
// one go, for a table of 65,535 list rows of 11 columns and a title row: every row a worksheet can
// number. The writer is given the table as the exports give it theirs, handed over (export_table of
// a table the caller is done with), and the clock runs from the hand-over until the file is in
// place: the table's copy is made before it and freed after it, as the floor neither copies nor
// frees one. Floor: the same bytes built in memory and written in one call. Times are the median
// of the runs, printed with their min and max. (The export through the window, with its list, its
// table and its pump, is export_bench.)
// Usage: xls_writer_bench [folder] [runs]   (default: the system's temporary folder, 11 runs)
#include "bench_support.h"
#include "core/gbk_text.h"
#include "export_file_image.h"
#include "reporting/xls_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace pc;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 65535;
constexpr int kColumns = 11;

long peak_rss_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// Cells shaped like a bills list: order numbers, a merchant, money, fees, times, a state, and now and
// then an empty cell.
TextTable make_table() {
    TextTable table;
    table.reserve(kRows + 1);
    table.push_back({gbk("订单号"), gbk("商户"), gbk("金额"), gbk("手续费"), gbk("支付方式"), gbk("支付时间"),
                     gbk("状态"), gbk("门店"), gbk("收银员"), gbk("备注"), gbk("退款金额")});
    for (int r = 0; r < kRows; ++r) {
        TextRow row;
        row.reserve(kColumns);
        row.push_back("2024010112" + std::to_string(1000000000 + r));
        row.push_back(gbk("蓝秀测试商户") + std::to_string(r % 37));
        row.push_back(std::to_string(r % 5000) + "." + two_digits(r % 100));
        row.push_back("0." + two_digits(r % 97));
        row.push_back(r % 2 == 0 ? gbk("支付宝") : gbk("微信"));
        row.push_back("2024-01-" + two_digits(1 + r % 28) + " " + two_digits(r % 24) + ":" +
                      two_digits(r % 60) + ":" + two_digits((r * 7) % 60));
        row.push_back(gbk("交易成功"));
        row.push_back(gbk("一号店"));
        row.push_back(r % 3 == 0 ? std::string() : "cashier" + std::to_string(r % 11));
        row.push_back(std::string());
        row.push_back(r % 10 == 0 ? "1.00" : "");
        table.push_back(std::move(row));
    }
    return table;
}

} // namespace

int main(int argc, char** argv) {
    fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 11;
    std::string streamed_path =
        (folder / ("xls_bench_streamed_" + std::to_string(::getpid()) + ".xls")).string();
    std::string whole_path = (folder / ("xls_bench_whole_" + std::to_string(::getpid()) + ".xls")).string();

    const TextTable table = make_table();
    const long rss_table = peak_rss_kib();

    // The window layer pumps messages through this callback; an empty body measures its cost alone.
    long pumps = 0;
    // The writer, and the table it takes over, go after the clock stops: the floor has none to free.
    auto streamed = [&](TextTable handed_over) {
        XlsWriter writer([&pumps] { ++pumps; });
        clear_writer_rows(writer);
        return pc::bench::time_once([&] { writer.export_table(std::move(handed_over), streamed_path); });
    };
    std::string image;
    std::vector<double> builds, writes;
    auto whole = [&] {
        builds.push_back(pc::bench::time_once([&] { image = pc::bench::xls_file_image(table); }));
        writes.push_back(pc::bench::time_once([&] { pc::bench::write_once(whole_path, image); }));
        return builds.back() + writes.back();
    };
    // Peak memory of each way, the writer's first (ru_maxrss only grows).
    streamed(table);
    const long rss_streamed = peak_rss_kib();
    whole();
    const long rss_whole = peak_rss_kib();
    builds.clear();
    writes.clear();
    pumps = 0;
    // Taken in turn, so that both see the same machine load.
    std::vector<double> streamed_runs, whole_runs;
    for (int r = 0; r < runs; ++r) {
        streamed_runs.push_back(streamed(table));
        whole_runs.push_back(whole());
    }
    const bool same = pc::bench::read_file(streamed_path) == image;
    std::printf("table: %d rows x %d cells + title row, file %zu bytes, %ld pumps a run, %d runs\n", kRows,
                kColumns, image.size(), pumps / runs, runs);
    pc::bench::print_spread("  image built", pc::bench::spread_of(builds));
    pc::bench::print_spread("  image written in one call", pc::bench::spread_of(writes));
    const bool ok = pc::bench::report_against_floor(
        "  XlsWriter (streamed)", "  whole image (built + written)", "  streamed / whole",
        {pc::bench::spread_of(streamed_runs), pc::bench::spread_of(whole_runs)}, 2.0);
    std::printf("  peak memory (ru_maxrss): after table %ld KiB, after XlsWriter %ld KiB, after whole image "
                "%ld KiB\n",
                rss_table, rss_streamed, rss_whole);
    std::printf("  files identical: %s\n", same ? "yes" : "NO");

    std::remove(streamed_path.c_str());
    std::remove(whole_path.c_str());
    return ok && same ? 0 : 1;
}
