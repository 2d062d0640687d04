#include "reporting/xls_writer.h"

#include "core/gbk_text.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace pc {
namespace {

constexpr std::array<std::uint16_t, 6> kBofRecord{0x0809, 0x0008, 0x0000, 0x0010, 0x0000, 0x0000};
constexpr std::array<std::uint16_t, 3> kCodepageRecord{0x0042, 0x0002, 936};
constexpr std::array<std::uint16_t, 2> kEofRecord{0x000A, 0x0000};
// LABEL: type, data length (text length + 8), row, column, XF index 0, text length, then the text.
constexpr std::uint16_t kLabelType = 0x0204;
constexpr std::uint16_t kLabelXf = 0x0000;
// BLANK: type, data length 6, row, column, XF index 23.
constexpr std::uint16_t kBlankType = 0x0201;
constexpr std::uint16_t kBlankLength = 0x0006;
constexpr std::uint16_t kBlankXf = 0x0017;

// The bytes of the text that fit one LABEL record, ending on a whole GBK character.
std::size_t label_length(std::string_view text) {
    if (text.size() <= kXlsMaxLabelBytes) {
        return text.size();
    }
    std::size_t end = 0;
    while (end < kXlsMaxLabelBytes) {
        std::size_t step = is_gbk_lead(text, end) ? 2 : 1;
        if (end + step > kXlsMaxLabelBytes) {
            break;
        }
        end += step;
    }
    return end;
}

// Puts the word at `out` little-endian, whatever the machine, and gives the place after it.
unsigned char* put_word(unsigned char* out, std::uint16_t word) {
    out[0] = static_cast<unsigned char>(word & 0xFF);
    out[1] = static_cast<unsigned char>(word >> 8);
    return out + 2;
}

// A record of the words, built in the file's buffer rather than copied there.
template <class... Words> void append_words(RecordFile& file, Words... words) {
    if (unsigned char* out = file.room(2 * sizeof...(words))) {
        ((out = put_word(out, static_cast<std::uint16_t>(words))), ...);
    }
}

template <std::size_t N> void append_record(RecordFile& file, const std::array<std::uint16_t, N>& record) {
    std::apply([&file](auto... words) { append_words(file, words...); }, record);
}

// The cells write_cells walks, a row at a time (begin_row comes before a row's cells are read):
// the writer's own table, each row with its own cells, as the handlers the pump runs may leave it.
struct TableCells {
    const TextTable& table;

    std::size_t row_count() const { return table.size(); }
    void begin_row(std::size_t) {}
    std::size_t cell_count(std::size_t row) const { return row < table.size() ? table[row].size() : 0; }
    std::string_view cell(std::size_t row, std::size_t column) const { return table[row][column]; }
};

// A list handed over by an export: the titles row, then the rows, each as wide as the titles and
// read from its packed record once.
struct ListCells {
    const std::vector<std::string>& titles;
    const PackedRows& rows;
    std::vector<std::string_view> row_texts = std::vector<std::string_view>(titles.size());

    std::size_t row_count() const { return rows.size() + 1; }
    void begin_row(std::size_t row) {
        if (row == 0) {
            std::copy(titles.begin(), titles.end(), row_texts.begin());
        } else {
            rows.row_cells(row - 1, row_texts);
        }
    }
    std::size_t cell_count(std::size_t) const { return row_texts.size(); }
    std::string_view cell(std::size_t, std::size_t column) const { return row_texts[column]; }
};

bool valid_position(const TextTable& table, std::int32_t row, std::int32_t column,
                    std::int32_t column_count) {
    if (row < 1 || column < 1 || column > column_count) {
        return false;
    }
    auto r = static_cast<std::size_t>(row - 1);
    return r < table.size() && static_cast<std::size_t>(column - 1) < table[r].size();
}

} // namespace

XlsWriter::XlsWriter(Pump pump) : table_(1, TextRow(1)), pump_(std::move(pump)) {}

XlsWriter::XlsWriter(const XlsWriter& other)
    : cur_row_(other.cur_row_), cur_col_(other.cur_col_), table_(other.table_),
      column_count_(other.column_count_), pump_(other.pump_), cut_(other.cut_) {}

XlsWriter& XlsWriter::operator=(const XlsWriter& other) {
    if (this != &other) {
        cur_row_ = other.cur_row_;
        cur_col_ = other.cur_col_;
        table_ = other.table_;
        column_count_ = other.column_count_;
        pump_ = other.pump_;
        cut_ = other.cut_;
    }
    return *this;
}

void XlsWriter::pump() const {
    if (pump_) {
        pump_();
    }
}

void XlsWriter::write_blank() {
    append_words(file_, kBlankType, kBlankLength, cur_row_, cur_col_, kBlankXf);
}

void XlsWriter::write_label(std::string_view text) {
    std::size_t length = label_length(text);
    if (length < text.size()) {
        ++cut_.texts_cut;
    }
    const auto l = static_cast<std::uint16_t>(length);
    append_words(file_, kLabelType, l + 8, cur_row_, cur_col_, kLabelXf, l);
    // Text bytes only: no terminator, no length byte, no character-set flag.
    file_.append(text.data(), length);
}

void XlsWriter::write_bof() {
    append_record(file_, kBofRecord);
}

void XlsWriter::write_codepage() {
    append_record(file_, kCodepageRecord);
}

void XlsWriter::write_eof() {
    append_record(file_, kEofRecord);
}

void XlsWriter::begin_sheet() {
    cut_ = XlsCut{};
    steps_ = 0;
    write_bof();
    write_codepage();
    cur_row_ = 0;
    cur_col_ = 0;
}

template <class Cells> void XlsWriter::write_cells(Cells& cells) {
    begin_sheet();
    const std::size_t row_count = cells.row_count();
    if (row_count > kXlsMaxRows) {
        cut_.rows_left_out = row_count - kXlsMaxRows;
    }
    for (std::size_t r = 0; r < std::min(row_count, kXlsMaxRows); ++r) {
        // The pump runs foreign handlers; should one shrink the table after all, stop rather than
        // read freed rows.
        if (r >= cells.row_count()) {
            break;
        }
        cells.begin_row(r);
        const std::size_t cell_count = cells.cell_count(r);
        if (cell_count > kXlsMaxCells) {
            cut_.cells_left_out += cell_count - kXlsMaxCells;
        }
        ++cut_.rows_written;
        for (std::size_t c = 0; c < std::min(cell_count, kXlsMaxCells); ++c) {
            if (c >= cells.cell_count(r)) {
                break;
            }
            const std::string_view text = cells.cell(r, c);
            if (text.empty()) {
                write_blank();
            } else {
                write_label(text);
            }
            ++cur_col_;
            step();
        }
        ++cur_row_;
        cur_col_ = 0;
        step();
    }
    write_eof();
}

template <class Cells> void XlsWriter::save_cells(Cells cells, const std::string& path) {
    cut_ = XlsCut{};
    if (!file_.open_replacing(path)) {
        return;
    }
    write_cells(cells);
    file_.close();
}

void XlsWriter::write_sheet() {
    TableCells cells{table_};
    write_cells(cells);
}

void XlsWriter::save_table(const TextTable& table, const std::string& path) {
    table_ = table;
    save(path);
}

void XlsWriter::export_table(const TextTable& table, const std::string& path) {
    save_table(table, path);
}

void XlsWriter::save_table(TextTable&& table, const std::string& path) {
    table_ = std::move(table);
    save(path);
}

void XlsWriter::export_table(TextTable&& table, const std::string& path) {
    save_table(std::move(table), path);
}

void XlsWriter::export_list(const std::vector<std::string>& titles, const PackedRows& rows,
                            const std::string& path) {
    save_cells(ListCells{titles, rows}, path);
}

void XlsWriter::set_row_count(std::int32_t count, bool keep) {
    if (count < 0) {
        return;
    }
    auto n = static_cast<std::size_t>(count);
    if (keep) {
        table_.resize(n, TextRow(1));
    } else {
        table_.assign(n, TextRow(1));
    }
}

void XlsWriter::set_column_count(std::int32_t count, bool keep) {
    if (count < 0) {
        return;
    }
    column_count_ = count;
    auto n = static_cast<std::size_t>(count);
    for (TextRow& row : table_) {
        if (keep) {
            row.resize(n);
        } else {
            row.assign(n, std::string());
        }
    }
}

bool XlsWriter::set_cell(std::int32_t row, std::int32_t column, std::string_view text) {
    if (!valid_position(table_, row, column, column_count_)) {
        return false;
    }
    table_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = text;
    return true;
}

void XlsWriter::save(const std::string& path) {
    save_cells(TableCells{table_}, path);
}

std::string XlsWriter::get_cell(std::int32_t row, std::int32_t column) const {
    if (!valid_position(table_, row, column, column_count_)) {
        return std::string();
    }
    return table_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

std::int32_t XlsWriter::add_row() {
    table_.emplace_back(static_cast<std::size_t>(column_count_));
    return static_cast<std::int32_t>(table_.size());
}

void clear_writer_rows(XlsWriter& writer) {
    writer.table_.clear();
    writer.table_.shrink_to_fit();
}

} // namespace pc
