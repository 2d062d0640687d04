/*
 * Checks the list export and receipt helpers by comparing each result with an exact expected path,
 * table or text. export_file_path adds one .xls suffix, build_export_table puts the titles above
 * the rows, export_cut_text writes one line per kind of loss, and build_receipt_text lays out the
 * receipt in CRLF lines.
 */
#include "core/gbk_text.h"
#include "reporting/list_export.h"
#include "reporting/receipt.h"

#include <gtest/gtest.h>

using namespace pc;

// The suffix match is case-sensitive, so .XLS gains .xls, while an empty choice stays empty.
TEST(ListExport, FilePathKeepsOrAddsOneFinalXls) {
    struct Case {
        std::string chosen;
        std::string path;
    } cases[] = {
        {"", ""},
        {gbk("/d/报表/一月"), gbk("/d/报表/一月.xls")},
        {gbk("/d/报表/一月.xls"), gbk("/d/报表/一月.xls")},
        {gbk("/d/报表/一月.XLS"), gbk("/d/报表/一月.XLS.xls")},
        {"/d/a.xls.xls", "/d/a.xls.xls"},
        {"/d/old.xls/b.xls", "/d/old.xls/b.xls"},
        {".xls", ".xls"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(export_file_path(c.chosen), c.path) << c.chosen;
    }
}

TEST(ListExport, TitlesFirstThenRows) {
    TextTable table = build_export_table({"a", "b"}, {{"1", ""}, {"3", "4"}});
    EXPECT_EQ(table, (TextTable{{"a", "b"}, {"1", ""}, {"3", "4"}}));
    // With no titles and no rows, the table still holds one empty title row.
    EXPECT_EQ(build_export_table({}, {}), (TextTable{{}}));
}

// One line for each kind of loss, rows counted as list rows (the title row taken off).
TEST(ListExport, CutTextCountsWhatTheFileLacks) {
    // Traced: 65535 rows exported plus 34465 left out makes a list of 100000 rows.
    const std::string rows = gbk(
        "导出的文件只含列表的前65535行，其余34465行超出了.xls格式的上限（65536行，含标题行），没有导出。");
    const std::string cells = gbk("有3个单元格超出了.xls格式每行65536列的上限，没有导出。");
    const std::string texts = gbk("有2个单元格的文字超出了.xls格式的长度上限，只导出了前65527个字节。");
    struct Case {
        XlsCut cut;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{kXlsMaxRows, 0, 0, 0}, ""},
        {{kXlsMaxRows, 34465, 0, 0}, rows},
        {{1, 0, 3, 0}, cells},
        {{5, 0, 0, 2}, texts},
        {{kXlsMaxRows, 34465, 3, 2}, rows + "\n" + cells + "\n" + texts},
    };
    // A full file with nothing left out yields no text; several losses join with single newlines
    // in row, cell, text order.
    for (const auto& c : cases) {
        EXPECT_EQ(export_cut_text(c.cut), c.text) << c.cut.rows_left_out << " " << c.cut.cells_left_out;
    }
}

TEST(Receipt, FifteenLinesWithoutAFee) {
    ReceiptCells cells{"A1", gbk("一号店"), "50.5", "p1", "", gbk("支付宝"), "7", gbk("张三")};
    // The configured heading heads the receipt; unset, the receipt's own words do.
    const struct {
        std::string heading;
        std::string printed;
    } cases[] = {{gbk("沁付通一号店"), gbk("沁付通一号店")}, {"", gbk("配置的商户名称")}};
    for (const auto& c : cases) {
        // The fifth cell is empty, so the time line prints a bare label, and the phone number ends
        // the text with no CRLF after it.
        EXPECT_EQ(build_receipt_text(cells, {c.heading, "400-1"}),
                  c.printed + gbk("\r\n\r\n门店编号：A1\r\n门店名称：一号店\r\n支付金额：50.5\r\n"
                                  "支付类型：支付宝\r\n支付单号：p1\r\n支付时间：\r\n收银员：张三\r\n"
                                  "员工固定编号：7\r\n\r\n贵宾签名：______________\r\n\r\n"
                                  "澄州白翎鹊提供技术支持\r\n400-1"));
    }
}
