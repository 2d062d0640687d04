#include "core/text_table.h"

#include <gtest/gtest.h>

using namespace pc;

namespace {

TextTable unpack(const PackedRows& rows) {
    TextTable table;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        table.push_back(rows.row(r));
    }
    return table;
}

} // namespace

TEST(PackedRows, HoldsRowsOfAnyWidthAndLength) {
    // Rows of up to 255 bytes, of up to 65,535 and longer ones keep their cell ends differently.
    const std::string long_cell(70000, 'x');
    const TextTable table = {{"a", "", "ccc"},
                             {},
                             {"", ""},
                             {long_cell, "tail"},
                             {std::string("n\0l", 3)},
                             {std::string(300, 'm'), "x"}};
    const PackedRows rows = packed_rows(table);
    EXPECT_EQ(unpack(rows), table);
    EXPECT_EQ(rows.cell_count(1), 0u);
    EXPECT_EQ(rows.cell(0, 3), "");
    EXPECT_EQ(rows.cell(9, 0), "");
    EXPECT_EQ(rows.cell(3, 1), "tail");
    EXPECT_EQ(rows.text_bytes(), 4u + 70004u + 3u + 301u);
    EXPECT_EQ(unpack(PackedRows(rows)), table);
    // A row read a fixed width at a time: cut, padded with empty texts, or all empty past the rows.
    std::vector<std::string_view> cells(2, "stale");
    for (std::size_t r = 0; r <= table.size(); ++r) {
        rows.row_cells(r, cells);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            EXPECT_EQ(cells[c], rows.cell(r, c)) << r << ", " << c;
        }
    }
}

TEST(PackedRows, SetCellGrowsRowsAndSurvivesManyRewrites) {
    PackedRows rows = packed_rows({{"first"}, {"second"}});
    rows.set_cell(0, 3, "d");
    rows.set_cell(5, 0, "no such row");
    EXPECT_EQ(unpack(rows), (TextTable{{"first", "", "", "d"}, {"second"}}));
    // Rewriting cells over and over (as a list filled cell by cell does) keeps every row right and
    // the memory bounded.
    for (int i = 0; i < 20000; ++i) {
        rows.set_cell(static_cast<std::size_t>(i % 2), 1, std::to_string(i));
    }
    EXPECT_EQ(unpack(rows), (TextTable{{"first", "19998", "", "d"}, {"second", "19999"}}));
    EXPECT_LT(rows.held_bytes(), 4u * 64 * 1024);
    rows.clear();
    EXPECT_TRUE(rows.empty());
}
