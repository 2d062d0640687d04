#pragma once
// A table of GBK texts as the exports hand it around: row 1 holds the column titles, every row has
// its own ordered cells, and rows need not hold the same number of cells. The operations that count
// from 1 (XlsWriter's set_cell, get_cell, add_row) map row r, cell c to table[r - 1][c - 1]; an
// absent text is simply the empty string.
#include <string>
#include <vector>

namespace pc {

using TextRow = std::vector<std::string>;
using TextTable = std::vector<TextRow>;

} // namespace pc
