/*
 * Stores rows of text cells packed into large arena blocks, one self-describing record per row.
 * Each record is a 4-byte head holding the cell count and the width of the cell ends, then each
 * cell's running end offset, then the cells' text back to back. rows_ points at each row's record,
 * and readers decode it through RowView. set_cell never edits in place: it writes a new record and
 * counts the old one as dead. pack() rebuilds the blocks once the dead bytes outweigh the live
 * ones, and copying compacts the same way.
 */
#include "core/text_table.h"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// Records smaller than this share a block; a larger record gets a block of exactly its own size.
constexpr std::size_t block_size = 64 * 1024;
// A row's cell ends are as narrow as its text allows: one byte each for up to 255 bytes of text (the
// usual list row), two for up to 65,535, four beyond. The top two bits of the row's head say which.
constexpr std::uint32_t count_mask = 0x3FFFFFFFu;
constexpr int width_shift = 30;

// The width is chosen from the row's total text, because each end is an offset into that text. For
// example, 300 bytes of text need two-byte ends.
std::size_t end_width(std::size_t text) {
    return text <= 0xFF ? 1 : text <= 0xFFFF ? 2 : 4;
}

struct RowView {
    std::uint32_t count = 0;
    std::size_t width = 1;
    const char* ends = nullptr;
    const char* text = nullptr;

    // Ends are stored little-endian on any machine, matching the byte-by-byte writes in store.
    std::size_t end(std::size_t i) const {
        std::uint32_t e = 0;
        for (std::size_t b = 0; b < width; ++b) {
            e |= static_cast<std::uint32_t>(static_cast<unsigned char>(ends[width * i + b])) << (8 * b);
        }
        return e;
    }
    std::string_view cell(std::size_t i) const {
        // Cell i runs from the end of cell i-1 to its own end, and the first cell begins at 0, so
        // the ends alone give both bounds.
        const std::size_t begin = i == 0 ? 0 : end(i - 1);
        return {text + begin, end(i) - begin};
    }
    std::size_t text_size() const { return count == 0 ? 0 : end(count - 1); }
    // The size is 4 head bytes, then count ends of width bytes each, then the text. For example, 3
    // cells of 2, 0 and 5 bytes take 4+3+7 = 14 bytes.
    std::size_t bytes() const { return 4 + width * count + text_size(); }
};

RowView view_of(const char* record) {
    RowView v;
    std::uint32_t head;
    std::memcpy(&head, record, 4);
    v.count = head & count_mask;
    // The width code 0, 1 or 2 in the top two bits becomes 1, 2 or 4 bytes by shifting.
    v.width = std::size_t{1} << (head >> width_shift);
    v.ends = record + 4;
    v.text = v.ends + v.width * v.count;
    return v;
}

} // namespace

PackedRows::PackedRows(const PackedRows& other) {
    *this = other;
}

// A row's record holds everything it needs (count, cell ends, text), so a copy takes the records
// byte for byte; rows rewritten by set_cell are left behind.
PackedRows& PackedRows::operator=(const PackedRows& other) {
    if (this != &other) {
        clear();
        rows_.reserve(other.size());
        for (const char* record : other.rows_) {
            const RowView v = view_of(record);
            const std::size_t bytes = v.bytes();
            // The copy is laid into this object's own fresh blocks, so it shares no memory with
            // other.
            char* copy = allocate(bytes);
            std::memcpy(copy, record, bytes);
            rows_.push_back(copy);
            text_bytes_ += v.text_size();
            live_bytes_ += bytes;
        }
    }
    return *this;
}

std::size_t PackedRows::cell_count(std::size_t row) const {
    // Rows and columns out of range read as zero cells or empty text; they never fail.
    return row < rows_.size() ? view_of(rows_[row]).count : 0;
}

std::string_view PackedRows::cell(std::size_t row, std::size_t column) const {
    if (row >= rows_.size()) {
        return {};
    }
    const RowView v = view_of(rows_[row]);
    return column < v.count ? v.cell(column) : std::string_view();
}

TextRow PackedRows::row(std::size_t row) const {
    TextRow cells;
    if (row < rows_.size()) {
        const RowView v = view_of(rows_[row]);
        cells.reserve(v.count);
        for (std::size_t c = 0; c < v.count; ++c) {
            cells.emplace_back(v.cell(c));
        }
    }
    return cells;
}

void PackedRows::row_cells(std::size_t row, std::span<std::string_view> cells) const {
    // Every slot of the span is filled. Columns past the row's count, and a missing row, become
    // empty views.
    const RowView v = row < rows_.size() ? view_of(rows_[row]) : RowView();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        cells[c] = c < v.count ? v.cell(c) : std::string_view();
    }
}

char* PackedRows::allocate(std::size_t size) {
    // A new block is opened only when the last one lacks room; the unused tail of the previous
    // block stays unused.
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
        Block block;
        block.size = std::max(size, block_size);
        // The bytes start uninitialised, and every byte handed out is written by store or by the
        // copy.
        block.bytes = std::make_unique_for_overwrite<char[]>(block.size);
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    char* at = block.bytes.get() + block.used;
    block.used += size;
    return at;
}

void PackedRows::store(std::size_t row, const std::string_view* cells, std::size_t count) {
    std::size_t text = 0;
    for (std::size_t c = 0; c < count; ++c) {
        text += cells[c].size();
    }
    const std::size_t width = end_width(text);
    const std::size_t bytes = 4 + width * count + text;
    char* record = allocate(bytes);
    const std::uint32_t width_code = width == 1 ? 0 : width == 2 ? 1 : 2;
    // count must fit in the low 30 bits, because the top two bits hold the width code.
    const std::uint32_t head = static_cast<std::uint32_t>(count) | (width_code << width_shift);
    std::memcpy(record, &head, 4);
    char* ends = record + 4;
    char* out = ends + width * count;
    std::size_t end = 0;
    for (std::size_t c = 0; c < count; ++c) {
        // An empty cell may carry a null data pointer, so no memcpy is made for it.
        if (!cells[c].empty()) {
            std::memcpy(out + end, cells[c].data(), cells[c].size());
        }
        end += cells[c].size();
        for (std::size_t b = 0; b < width; ++b) {
            ends[width * c + b] = static_cast<char>((end >> (8 * b)) & 0xFF);
        }
    }
    rows_[row] = record;
    text_bytes_ += text;
    live_bytes_ += bytes;
}

void PackedRows::append(const std::string_view* cells, std::size_t count) {
    // The slot is reserved first so that store can fill it by index.
    rows_.push_back(nullptr);
    store(rows_.size() - 1, cells, count);
}

void PackedRows::append(const TextRow& cells) {
    std::vector<std::string_view> views(cells.begin(), cells.end());
    append(views.data(), views.size());
}

void PackedRows::set_cell(std::size_t row, std::size_t column, std::string_view text) {
    if (row >= rows_.size()) {
        return;
    }
    const RowView old = view_of(rows_[row]);
    // The row is widened when column lies past its last cell, and the new cells in between are
    // empty.
    std::vector<std::string_view> cells(std::max<std::size_t>(old.count, column + 1));
    for (std::size_t c = 0; c < old.count; ++c) {
        cells[c] = old.cell(c);
    }
    cells[column] = text;
    // The old record stays readable until the new one is stored: blocks are only freed by pack().
    const std::size_t old_bytes = old.bytes();
    const std::size_t old_text = old.text_size();
    store(row, cells.data(), cells.size());
    text_bytes_ -= old_text;
    live_bytes_ -= old_bytes;
    dead_bytes_ += old_bytes;
    // Packing happens only when the dead bytes exceed both one block and the live bytes, so small
    // edits do not each trigger a full copy.
    if (dead_bytes_ > block_size && dead_bytes_ > live_bytes_) {
        pack();
    }
}

// Copies the live rows into fresh blocks, dropping the bytes of rewritten ones.
void PackedRows::pack() {
    // The copy carries only live records, and moving it in frees the old blocks. Any string_view
    // that cell() returned before this point then dangles.
    PackedRows fresh(*this);
    *this = std::move(fresh);
}

void PackedRows::clear() {
    blocks_.clear();
    rows_.clear();
    text_bytes_ = 0;
    dead_bytes_ = 0;
    live_bytes_ = 0;
}

std::size_t PackedRows::held_bytes() const {
    // Counts reserved memory, not only what is in use: each block's full size plus the reserved
    // slots of both vectors.
    std::size_t bytes = rows_.capacity() * sizeof(const char*) + blocks_.capacity() * sizeof(Block);
    for (const Block& block : blocks_) {
        bytes += block.size;
    }
    return bytes;
}

PackedRows packed_rows(const std::vector<TextRow>& rows) {
    PackedRows packed;
    for (const TextRow& row : rows) {
        packed.append(row);
    }
    return packed;
}

} // namespace pc
