// How much the record-by-record streaming of XlsWriter costs against writing the finished file in
// one go, for a table of 65,535 list rows of 11 columns and a title row: every row a worksheet can
// number. (The export through the window, with its list and its pump, is export_bench.)
// Usage: xls_writer_bench [folder]   (default: the system's temporary folder)
#include "bench_support.h"
#include "core/gbk_text.h"
#include "export_file_image.h"
#include "reporting/xls_writer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace pc;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 65535;
constexpr int kColumns = 11;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
    std::string streamed_path =
        (folder / ("xls_bench_streamed_" + std::to_string(::getpid()) + ".xls")).string();
    std::string whole_path = (folder / ("xls_bench_whole_" + std::to_string(::getpid()) + ".xls")).string();

    TextTable table = make_table();
    long rss_table = peak_rss_kib();

    // The window layer pumps messages through this callback; an empty body measures its cost alone.
    long pumps = 0;
    XlsWriter writer([&pumps] { ++pumps; });
    clear_writer_rows(writer);
    auto start = Clock::now();
    writer.export_table(table, streamed_path);
    double streamed = seconds_since(start);
    long rss_streamed = peak_rss_kib();

    start = Clock::now();
    std::string image = pc::bench::xls_file_image(table);
    double build = seconds_since(start);
    start = Clock::now();
    if (FILE* f = std::fopen(whole_path.c_str(), "wb")) {
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    double write = seconds_since(start);
    long rss_whole = peak_rss_kib();

    bool same = pc::bench::read_file(streamed_path) == image;
    std::printf("table: %d rows x %d cells + title row, file %zu bytes, %ld pumps\n", kRows, kColumns,
                image.size(), pumps);
    std::printf("XlsWriter (copy + streamed records): %.3f s\n", streamed);
    std::printf("whole image: build %.3f s + one write %.3f s = %.3f s\n", build, write, build + write);
    const bool ok = pc::bench::report_ratio("ratio streamed / whole", streamed / (build + write), 2.0);
    std::printf(
        "peak memory (ru_maxrss): after table %ld KiB, after XlsWriter %ld KiB, after whole image %ld KiB\n",
        rss_table, rss_streamed, rss_whole);
    std::printf("files identical: %s\n", same ? "yes" : "NO");

    std::remove(streamed_path.c_str());
    std::remove(whole_path.c_str());
    return ok && same ? 0 : 1;
}
