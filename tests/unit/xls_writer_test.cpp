/*
 * Drives XlsWriter through export_table, save, save_table, export_list and its table-editing
 * calls. Each test reads the written file back and compares it, as space-separated hex, with
 * strings built by records from kBof, kEof and per-cell fragments. Other tests cover the row, cell
 * and text-length limits and their cut tallies, the progress callback given to the constructor,
 * copy independence and failing paths. A final test has python's xlrd read a GBK sheet back,
 * knowing nothing but what the file itself declares.
 */
#include "reporting/xls_writer.h"

#include "core/gbk_text.h"
#include "reporting/list_export.h"

#include "temp_folder.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace pc;
using namespace pc::testing;
namespace fs = std::filesystem;

namespace {

// "09 08 ..." for a readable comparison and a readable failure.
std::string to_hex(const std::string& bytes) {
    // Each byte becomes two lowercase digits, high nibble first, with single spaces between bytes
    // and none at the ends. For example 0xa8 gives "a8", and an empty input gives an empty string.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0xF]);
    }
    return out;
}

// Writes the table into a fresh temporary folder with a writer that starts without rows, then
// returns the file as hex.
std::string saved_hex(const TextTable& table) {
    TempFolder dir;
    XlsWriter writer;
    clear_writer_rows(writer);
    writer.export_table(table, dir.file("out.xls"));
    return to_hex(read_whole_file(dir.file("out.xls")));
}

// BOF, then CODEPAGE 936 (GBK).
const char* const kBof = "09 08 08 00 00 00 10 00 00 00 00 00 42 00 02 00 a8 03";
const char* const kEof = "0a 00 00 00";

// Joins the fragments with one space so the result lines up with to_hex output; an empty first
// fragment gets no space after it.
std::string records(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) {
        out += out.empty() ? p : " " + p;
    }
    return out;
}

const TextTable kWorkedExample = {{"ID", "x"}, {"7", ""}};
// One record per cell in row order between the frame. The empty cell takes the shorter record, and
// the whole file is 72 bytes.
const std::string kWorkedExampleHex = records({
    kBof,
    "04 02 0a 00 00 00 00 00 00 00 02 00 49 44",
    "04 02 09 00 00 00 01 00 00 00 01 00 78",
    "04 02 09 00 01 00 00 00 00 00 01 00 37",
    "01 02 06 00 01 00 01 00 17 00",
    kEof,
});

} // namespace

TEST(XlsWriterFile, RecordsForEachKindOfTable) {
    struct Case {
        const char* name;
        TextTable table;
        std::string expected;
    };
    // An empty table writes only the frame. The GBK case counts text length in bytes, not
    // characters. An empty row writes nothing, but the next row is still numbered after it. Spaces
    // make a label while an empty string makes a blank. Rows are never padded to the widest row.
    const Case cases[] = {
        {"worked example", kWorkedExample, kWorkedExampleHex},
        {"no rows", {}, records({kBof, kEof})},
        {"GBK text counts bytes",
         {{gbk("金额")}},
         records({kBof, "04 02 0c 00 00 00 00 00 00 00 04 00 bd f0 b6 ee", kEof})},
        {"row without cells still takes a number",
         {{}, {"a"}},
         records({kBof, "04 02 09 00 01 00 00 00 00 00 01 00 61", kEof})},
        {"spaces are a label, empty is a blank",
         {{" ", ""}},
         records({kBof, "04 02 09 00 00 00 00 00 00 00 01 00 20", "01 02 06 00 00 00 01 00 17 00", kEof})},
        {"rows of different lengths",
         {{"", "", "b"}, {""}},
         records({kBof, "01 02 06 00 00 00 00 00 17 00", "01 02 06 00 00 00 01 00 17 00",
                  "04 02 09 00 00 00 02 00 00 00 01 00 62", "01 02 06 00 01 00 00 00 17 00", kEof})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saved_hex(c.table), c.expected) << c.name;
    }
    // 72 bytes give 72 two-digit groups and 71 spaces, so 72 * 3 - 1 = 215 characters.
    EXPECT_EQ(records({kWorkedExampleHex}).size(), 72 * 3 - 1); // 72 bytes
}

// A new writer holds one row of one empty cell, written as a single blank record.
// clear_writer_rows empties it so that save writes only the frame.
TEST(XlsWriterFile, NewWriterHoldsOneEmptyCellUntilCleared) {
    TempFolder dir;
    XlsWriter writer;
    writer.save(dir.file("a.xls"));
    EXPECT_EQ(to_hex(read_whole_file(dir.file("a.xls"))),
              records({kBof, "01 02 06 00 00 00 00 00 17 00", kEof}));
    clear_writer_rows(writer);
    writer.save(dir.file("b.xls"));
    EXPECT_EQ(to_hex(read_whole_file(dir.file("b.xls"))), records({kBof, kEof}));
}

// The 4096 'z' bytes must all be gone, so the output truncates the file rather than overwriting
// its start.
TEST(XlsWriterFile, ReplacesALongerFileCompletely) {
    TempFolder dir;
    std::string path = dir.file("old.xls");
    std::ofstream(path, std::ios::binary) << std::string(4096, 'z');
    XlsWriter writer;
    writer.export_table(kWorkedExample, path);
    EXPECT_EQ(to_hex(read_whole_file(path)), kWorkedExampleHex);
}

// save_table keeps the table it writes. Later saves rewrite that same table, and saving again over
// 1.xls gives the same bytes, so a save neither uses up nor changes what the writer holds.
TEST(XlsWriterFile, SavingTwiceGivesIdenticalFiles) {
    TempFolder dir;
    XlsWriter writer;
    writer.save_table(kWorkedExample, dir.file("1.xls"));
    writer.save(dir.file("2.xls"));
    writer.save(dir.file("1.xls"));
    EXPECT_EQ(to_hex(read_whole_file(dir.file("1.xls"))), kWorkedExampleHex);
    EXPECT_EQ(to_hex(read_whole_file(dir.file("2.xls"))), kWorkedExampleHex);
}

// A missing parent folder is not created. The failed export_table still leaves kWorkedExample
// held, which is why the later save to ok.xls writes it.
TEST(XlsWriterFile, UnwritablePathsWriteNothingAndKeepGoing) {
    TempFolder dir;
    XlsWriter writer;
    writer.export_table(kWorkedExample, dir.file("missing/out.xls"));
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
    // A folder of that name is neither removed nor written into.
    fs::create_directory(dir.path / "taken.xls");
    writer.save(dir.file("taken.xls"));
    EXPECT_TRUE(fs::is_directory(dir.path / "taken.xls"));
    // The writer is still usable afterwards.
    writer.save(dir.file("ok.xls"));
    EXPECT_EQ(to_hex(read_whole_file(dir.file("ok.xls"))), kWorkedExampleHex);
}

TEST(XlsWriterFile, TakesOverATableTheCallerIsDoneWith) {
    TempFolder dir;
    XlsWriter writer;
    TextTable table = kWorkedExample;
    // After the move the writer holds the full table, as its table() shows.
    writer.export_table(std::move(table), dir.file("m.xls"));
    EXPECT_EQ(writer.table(), kWorkedExample);
    EXPECT_EQ(to_hex(read_whole_file(dir.file("m.xls"))), kWorkedExampleHex);
}

TEST(XlsWriterFile, PumpsEveryFewHundredCellsAndRowEnds) {
    struct Case {
        const char* name;
        TextTable table;
        int pumps;
    };
    // With N as kXlsStepsPerPump, each cell and each row end is one step and the callback runs
    // once per N steps. The small table has 4 cells and 3 row ends (7 steps, none). N/2 - 1
    // one-cell rows fall 2 steps short of N. N/2 such rows reach N exactly. One row of 2N cells is
    // 2N + 1 steps, giving 2. 3N empty rows are 3N row ends, giving 3.
    const Case cases[] = {
        {"a small table", {{"a", "b", ""}, {}, {"c"}}, 0},
        {"one step short", TextTable(kXlsStepsPerPump / 2 - 1, TextRow(1)), 0},
        {"row ends count", TextTable(kXlsStepsPerPump / 2, TextRow(1)), 1},
        {"one long row", {TextRow(2 * kXlsStepsPerPump)}, 2},
        {"rows without cells", TextTable(3 * kXlsStepsPerPump), 3},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        int pumps = 0;
        XlsWriter writer([&pumps] { ++pumps; });
        writer.export_table(c.table, dir.file("p.xls"));
        EXPECT_EQ(pumps, c.pumps) << c.name;
    }
}

// A list handed over as titles and packed rows gives the file of the table an export would build
// from it: the titles, then every row as wide as the titles.
TEST(XlsWriterFile, ListGivesTheFileOfItsTable) {
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        std::vector<TextRow> rows;
    };
    const Case cases[] = {
        {"worked example", {"ID", "x"}, {{"7", ""}}},
        {"no rows", {gbk("金额"), ""}, {}},
        {"no titles", {}, {{"a"}, {}}},
        {"short, empty and long rows", {"a", "b", "c"}, {{"1"}, {}, {"1", "2", "3", "4"}, {"", gbk("金额")}}},
        {"rows beyond the limit", {"t"}, std::vector<TextRow>(kXlsMaxRows, TextRow{"r"})},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        // Every built row is widened or narrowed to the number of titles, which is the table
        // export_list is expected to match. With no titles, every row ends up empty.
        TextTable table = build_export_table(c.titles, c.rows);
        for (TextRow& row : table) {
            row.resize(c.titles.size());
        }
        XlsWriter expected;
        expected.export_table(table, dir.file("table.xls"));
        XlsWriter writer;
        clear_writer_rows(writer);
        writer.export_list(c.titles, packed_rows(c.rows), dir.file("list.xls"));
        EXPECT_EQ(read_whole_file(dir.file("list.xls")), read_whole_file(dir.file("table.xls"))) << c.name;
        // Both writers must report the same cut, including the case whose rows reach the row
        // limit.
        EXPECT_EQ(writer.cut(), expected.cut()) << c.name;
        // export_list leaves the writer holding no rows.
        EXPECT_TRUE(writer.table().empty()) << c.name;
    }
}

TEST(XlsWriterLimits, RowsBeyondTheSixteenBitNumbersAreLeftOut) {
    TempFolder dir;
    XlsWriter writer;
    // One row more than kXlsMaxRows, each with a single empty cell.
    writer.export_table(TextTable(kXlsMaxRows + 1, TextRow(1)), dir.file("rows.xls"));
    std::string bytes = read_whole_file(dir.file("rows.xls"));
    // Only kXlsMaxRows rows are written, each as a 10-byte blank record inside the frame.
    ASSERT_EQ(bytes.size(), kXlsFrameBytes + 10 * kXlsMaxRows);
    // The file ends with the last blank record followed by the EOF.
    EXPECT_EQ(to_hex(bytes.substr(bytes.size() - 14)), "01 02 06 00 ff ff 00 00 17 00 0a 00 00 00");
    EXPECT_TRUE(writer.cut_at_limits());
    // One row was left out, and the first figure equals the number of rows written.
    EXPECT_EQ(writer.cut(), (XlsCut{kXlsMaxRows, 1, 0, 0}));
    // A save that writes no sheet reports no cut of an earlier one.
    writer.export_table(TextTable(kXlsMaxRows + 5, TextRow(1)), dir.file("missing/rows.xls"));
    EXPECT_NE(writer.save_error(), 0);
    EXPECT_EQ(writer.cut(), XlsCut{});

    // Exactly kXlsMaxRows rows fit, so nothing is reported as cut.
    writer.export_table(TextTable(kXlsMaxRows, TextRow(1)), dir.file("rows.xls"));
    EXPECT_EQ(read_whole_file(dir.file("rows.xls")).size(), kXlsFrameBytes + 10 * kXlsMaxRows);
    EXPECT_FALSE(writer.cut_at_limits());
    EXPECT_EQ(writer.cut(), (XlsCut{kXlsMaxRows, 0, 0, 0}));
}

TEST(XlsWriterLimits, CellsBeyondTheSixteenBitNumbersAreLeftOut) {
    TempFolder dir;
    XlsWriter writer;
    // The first row holds one empty cell more than kXlsMaxCells; the second holds "n".
    TextTable table{TextRow(kXlsMaxCells + 1), {"n"}};
    writer.export_table(table, dir.file("cells.xls"));
    std::string bytes = read_whole_file(dir.file("cells.xls"));
    // The first row gives kXlsMaxCells blank records of 10 bytes, and the second row's 13-byte
    // label for "n" follows them.
    ASSERT_EQ(bytes.size(), kXlsFrameBytes + 10 * kXlsMaxCells + 13);
    EXPECT_EQ(to_hex(bytes.substr(bytes.size() - 27)),
              "01 02 06 00 00 00 ff ff 17 00 04 02 09 00 01 00 00 00 00 00 01 00 6e 0a 00 00 00");
    EXPECT_TRUE(writer.cut_at_limits());
    // Two rows written, no row left out, one cell left out and no text cut.
    EXPECT_EQ(writer.cut(), (XlsCut{2, 0, 1, 0}));
}

TEST(XlsWriterLimits, LongTextsAreCutOnAWholeCharacter) {
    const std::string jin = gbk("金");
    struct Case {
        std::string text;
        std::size_t written;
    };
    // gbk("金") is two bytes. One 'a' past the limit is cut to the limit. kXlsMaxLabelBytes - 1
    // letters plus the character would need limit + 1 bytes, so the whole character is dropped,
    // leaving limit - 1. kXlsMaxLabelBytes - 2 letters plus two characters fit the first character
    // exactly at the limit and drop the second.
    const Case cases[] = {
        {std::string(kXlsMaxLabelBytes, 'a'), kXlsMaxLabelBytes},
        {std::string(kXlsMaxLabelBytes + 1, 'a'), kXlsMaxLabelBytes},
        {std::string(kXlsMaxLabelBytes - 1, 'a') + jin, kXlsMaxLabelBytes - 1},
        {std::string(kXlsMaxLabelBytes - 2, 'a') + jin + jin, kXlsMaxLabelBytes},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        XlsWriter writer;
        writer.export_table({{c.text}}, dir.file("t.xls"));
        std::string bytes = read_whole_file(dir.file("t.xls"));
        // The frame, a 12-byte label header, then only the bytes that were kept.
        ASSERT_EQ(bytes.size(), kXlsFrameBytes + 12 + c.written);
        const std::size_t label = kXlsFrameBytes - 4; // after BOF and CODEPAGE
        // Reads a 16-bit value stored low byte first.
        auto word = [&bytes](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        };
        // The word at offset 2 must be the kept bytes plus 8, and the word at offset 10 the kept
        // bytes themselves.
        EXPECT_EQ(word(label + 2), c.written + 8);
        EXPECT_EQ(word(label + 10), c.written);
        EXPECT_EQ(bytes.substr(label + 12, c.written), c.text.substr(0, c.written));
        EXPECT_EQ(to_hex(bytes.substr(bytes.size() - 4)), kEof);
        EXPECT_EQ(writer.cut_at_limits(), c.written < c.text.size());
        EXPECT_EQ(writer.cut().texts_cut, c.written < c.text.size() ? 1u : 0u);
    }
}

TEST(XlsWriterTable, RowCountKeepsOrReplacesRows) {
    XlsWriter writer;
    clear_writer_rows(writer);
    // The folder does not exist, so this only loads the five rows into the writer.
    writer.save_table({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}, "/nonexistent-folder/x.xls");
    // With true, set_row_count keeps existing rows, cuts extra ones and appends rows of one empty
    // cell. With false it replaces everything by that many one-cell rows. A negative count changes
    // nothing.
    writer.set_row_count(3, true);
    EXPECT_EQ(writer.table(), (TextTable{{"1"}, {"2"}, {"3"}}));
    writer.set_row_count(7, true);
    EXPECT_EQ(writer.table(), (TextTable{{"1"}, {"2"}, {"3"}, {""}, {""}, {""}, {""}}));
    writer.set_row_count(7, false);
    EXPECT_EQ(writer.table(), TextTable(7, TextRow(1)));
    writer.set_row_count(-1, false);
    EXPECT_EQ(writer.table().size(), 7U);
}

TEST(XlsWriterTable, ColumnCountResizesEveryRow) {
    XlsWriter writer;
    writer.save_table({{"a", "b", "c"}, {"d"}}, "/nonexistent-folder/x.xls");
    // Every row is resized to the count. true keeps the contents that still fit, false empties
    // each cell, and a negative count is ignored.
    writer.set_column_count(2, true);
    EXPECT_EQ(writer.table(), (TextTable{{"a", "b"}, {"d", ""}}));
    EXPECT_EQ(writer.column_count(), 2);
    writer.set_column_count(3, false);
    EXPECT_EQ(writer.table(), (TextTable{{"", "", ""}, {"", "", ""}}));
    writer.set_column_count(-2, true);
    EXPECT_EQ(writer.column_count(), 3);
}

TEST(XlsWriterTable, CellsAreGuardedByColumnCountAndTheRowsHeld) {
    XlsWriter writer;
    clear_writer_rows(writer);
    writer.set_column_count(4, false);
    // add_row returns the new row count, and each added row is as wide as the column count.
    EXPECT_EQ(writer.add_row(), 1);
    EXPECT_EQ(writer.add_row(), 2);
    EXPECT_EQ(writer.add_row(), 3);
    EXPECT_EQ(writer.table().back(), TextRow(4));

    // Rows and columns are numbered from 1, so (3, 4) is the last cell of the last row.
    EXPECT_TRUE(writer.set_cell(3, 4, gbk("金额")));
    EXPECT_EQ(writer.get_cell(3, 4), gbk("金额"));
    EXPECT_TRUE(writer.set_cell(3, 4, ""));
    EXPECT_EQ(writer.get_cell(3, 4), "");

    TextTable before = writer.table();
    struct Case {
        std::int32_t row;
        std::int32_t column;
    };
    // Column 5 is past the count, zero and negative indices are below the range, and row 4 is
    // beyond the rows held. Each is refused by set_cell and reads back as an empty string.
    const Case outside[] = {{1, 5}, {0, 1}, {1, 0}, {-1, 1}, {4, 1}};
    for (const auto& c : outside) {
        EXPECT_FALSE(writer.set_cell(c.row, c.column, "x")) << c.row << "," << c.column;
        EXPECT_EQ(writer.get_cell(c.row, c.column), "") << c.row << "," << c.column;
    }
    // A row added by set_row_count holds one cell whatever the column count says.
    writer.set_row_count(4, true);
    EXPECT_FALSE(writer.set_cell(4, 2, "x"));
    EXPECT_TRUE(writer.set_cell(4, 1, "x"));
    before.push_back({"x"});
    EXPECT_EQ(writer.table(), before);
}

TEST(XlsWriterTable, CopyIsIndependent) {
    TempFolder dir;
    XlsWriter writer;
    writer.save_table(kWorkedExample, dir.file("a.xls"));
    writer.set_column_count(2, true);
    // Changing the copy leaves the original's table and its saved file untouched.
    XlsWriter other = writer.copy();
    EXPECT_TRUE(other.set_cell(1, 1, "changed"));
    EXPECT_EQ(writer.get_cell(1, 1), "ID");
    writer.save(dir.file("b.xls"));
    EXPECT_EQ(to_hex(read_whole_file(dir.file("b.xls"))), kWorkedExampleHex);
}

// An independent reader must get the Chinese texts back from the file as written, told nothing but
// what the file says: its CODEPAGE record names GBK.
TEST(XlsWriterFile, ReadsBackWithXlrd) {
    std::string python;
    // Tries each interpreter in turn and keeps the first one that can import xlrd.
    for (const char* candidate : {"python3", "/usr/bin/python3"}) {
        std::string probe = std::string(candidate) + " -c 'import xlrd' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) {
            python = candidate;
            break;
        }
    }
    if (python.empty()) {
        // When PC_REQUIRE_DB is set, a missing xlrd becomes a failure instead of a skip.
        if (std::getenv("PC_REQUIRE_DB") != nullptr) {
            FAIL() << "python3 with xlrd is required (PC_REQUIRE_DB is set)";
        }
        GTEST_SKIP() << "python3 with xlrd not found";
    }

    TempFolder dir;
    const TextTable table = {
        {gbk("订单号"), gbk("金额"), gbk("备注")},
        {"2024001", "12.50", ""},
        {"", "0.38", gbk("测试 中文（全角）")},
        {},
        {" ", gbk("支付宝")},
    };
    std::string xls = dir.file("read back.xls");
    XlsWriter writer;
    clear_writer_rows(writer);
    writer.export_table(table, xls);

    std::string script = dir.file("read.py");
    // The script prints the codepage, encoding and row count, then every text cell as r,c=value.
    // Non-text cells that are not empty are printed with a "?" so they would show as mismatches,
    // and empty blanks are left out. Its output is encoded as UTF-8 to compare with the literal
    // below.
    std::ofstream(script, std::ios::binary)
        << "import sys, xlrd\n"
           "book = xlrd.open_workbook(sys.argv[1])\n"
           "sheet = book.sheet_by_index(0)\n"
           "out = []\n"
           "for r in range(sheet.nrows):\n"
           "    for c in range(sheet.row_len(r)):\n"
           "        cell = sheet.cell(r, c)\n"
           "        if cell.ctype == xlrd.XL_CELL_TEXT:\n"
           "            out.append('%d,%d=%s' % (r, c, cell.value))\n"
           "        elif cell.value != '':\n"
           "            out.append('%d,%d?%r' % (r, c, cell.value))\n"
           "head = 'codepage %r %s\\n%d rows\\n' % (book.codepage, book.encoding, sheet.nrows)\n"
           "sys.stdout.buffer.write((head + '\\n'.join(out)).encode('utf-8'))\n";
    // The C locale: nothing outside the file hints at GBK.
    std::string command = "LC_ALL=C LANG=C " + python + " '" + script + "' '" + xls + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0 at the end of the child's output.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    // stderr is merged into output by 2>&1, so a failing script shows its error message here.
    EXPECT_EQ(::pclose(pipe), 0) << output;
    // Row 3 has no cells and the empty cells are blanks, so none of them appear, yet the sheet
    // still counts 5 rows. The single space in row 4 survives as text.
    EXPECT_EQ(output, "codepage 936 cp936\n"
                      "5 rows\n"
                      "0,0=订单号\n"
                      "0,1=金额\n"
                      "0,2=备注\n"
                      "1,0=2024001\n"
                      "1,1=12.50\n"
                      "2,1=0.38\n"
                      "2,2=测试 中文（全角）\n"
                      "4,0= \n"
                      "4,1=支付宝");
}
