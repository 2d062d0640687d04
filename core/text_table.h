#pragma once
// A table of GBK texts as the exports hand it around: row 1 holds the column titles, every row has
// its own ordered cells, and rows need not hold the same number of cells. The operations that count
// from 1 (XlsWriter's set_cell, get_cell, add_row) map row r, cell c to table[r - 1][c - 1]; an
// absent text is simply the empty string.
//
// PackedRows holds the rows of a long list compactly: the cells of a row lie one after another in
// large shared blocks, behind a small table of where each cell ends, so 100,000 rows of eleven short
// cells take little more than their text and a few large allocations instead of a million strings.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

using TextRow = std::vector<std::string>;
using TextTable = std::vector<TextRow>;

class PackedRows {
  public:
    PackedRows() = default;
    PackedRows(PackedRows&&) noexcept = default;
    PackedRows& operator=(PackedRows&&) noexcept = default;
    PackedRows(const PackedRows& other);
    PackedRows& operator=(const PackedRows& other);
    ~PackedRows() = default;

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    std::size_t cell_count(std::size_t row) const;
    // The text of a cell; empty beyond the cells the row holds. Valid until the rows change.
    std::string_view cell(std::size_t row, std::size_t column) const;
    TextRow row(std::size_t row) const;
    // The texts of a row's first cells.size() cells, empty beyond the cells the row holds, read
    // with one look at the row. Valid until the rows change.
    void row_cells(std::size_t row, std::span<std::string_view> cells) const;

    void append(const std::string_view* cells, std::size_t count);
    void append(const TextRow& cells);
    // Sets one cell, growing the row with empty cells when it holds fewer.
    void set_cell(std::size_t row, std::size_t column, std::string_view text);
    void clear();

    // Bytes of cell text held, and bytes held in all (blocks, cell ends and row index).
    std::size_t text_bytes() const { return text_bytes_; }
    std::size_t held_bytes() const;

  private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    char* allocate(std::size_t size);
    void store(std::size_t row, const std::string_view* cells, std::size_t count);
    void pack();

    std::vector<Block> blocks_;
    std::vector<const char*> rows_; // each row: cell count, cell ends, then the cells' bytes
    std::size_t text_bytes_ = 0;
    std::size_t dead_bytes_ = 0; // bytes of rows rewritten by set_cell, freed by pack()
    std::size_t live_bytes_ = 0;
};

PackedRows packed_rows(const std::vector<TextRow>& rows);

} // namespace pc
