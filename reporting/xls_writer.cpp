#include "reporting/xls_writer.h"

#include "core/gbk_text.h"

#include <algorithm>

namespace pc {
namespace {

constexpr std::array<std::uint16_t, 6> kBofRecord{0x0809, 0x0008, 0x0000, 0x0010, 0x0000, 0x0000};
constexpr std::array<std::uint16_t, 6> kLabelHead{0x0204, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000};
constexpr std::array<std::uint16_t, 5> kBlankRecord{0x0201, 0x0006, 0x0000, 0x0000, 0x0017};
constexpr std::array<std::uint16_t, 3> kCodepageRecord{0x0042, 0x0002, 936};
constexpr std::array<std::uint16_t, 2> kEofRecord{0x000A, 0x0000};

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
    : cur_row_(other.cur_row_), cur_col_(other.cur_col_), table_(other.table_), label_buf_(other.label_buf_),
      blank_buf_(other.blank_buf_), column_count_(other.column_count_), pump_(other.pump_), cut_(other.cut_) {
}

XlsWriter& XlsWriter::operator=(const XlsWriter& other) {
    if (this != &other) {
        cur_row_ = other.cur_row_;
        cur_col_ = other.cur_col_;
        table_ = other.table_;
        label_buf_ = other.label_buf_;
        blank_buf_ = other.blank_buf_;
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

void XlsWriter::append_words(const std::uint16_t* words, std::size_t count) {
    // Every word goes out little-endian, whatever the machine.
    unsigned char bytes[12];
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
    }
    file_.append(bytes, 2 * count);
}

void XlsWriter::write_blank() {
    blank_buf_[2] = cur_row_;
    blank_buf_[3] = cur_col_;
    append_words(blank_buf_.data(), blank_buf_.size());
}

void XlsWriter::write_label(std::string_view text) {
    std::size_t length = label_length(text);
    if (length < text.size()) {
        ++cut_.texts_cut;
    }
    auto l = static_cast<std::uint16_t>(length);
    label_buf_[1] = static_cast<std::uint16_t>(l + 8);
    label_buf_[2] = cur_row_;
    label_buf_[3] = cur_col_;
    label_buf_[5] = l;
    append_words(label_buf_.data(), label_buf_.size());
    // Text bytes only: no terminator, no length byte, no character-set flag.
    file_.append(text.data(), length);
}

void XlsWriter::write_bof() {
    append_words(kBofRecord.data(), kBofRecord.size());
}

void XlsWriter::write_codepage() {
    append_words(kCodepageRecord.data(), kCodepageRecord.size());
}

void XlsWriter::write_eof() {
    append_words(kEofRecord.data(), kEofRecord.size());
}

void XlsWriter::write_sheet() {
    label_buf_ = kLabelHead;
    blank_buf_ = kBlankRecord;
    cut_ = XlsCut{};
    write_bof();
    write_codepage();
    cur_row_ = 0;
    cur_col_ = 0;
    const std::size_t row_count = table_.size();
    if (row_count > kXlsMaxRows) {
        cut_.rows_left_out = row_count - kXlsMaxRows;
    }
    for (std::size_t r = 0; r < std::min(row_count, kXlsMaxRows); ++r) {
        // The pump runs foreign handlers; should one shrink the table after all, stop rather than
        // read freed rows.
        if (r >= table_.size()) {
            break;
        }
        const std::size_t cell_count = table_[r].size();
        if (cell_count > kXlsMaxCells) {
            cut_.cells_left_out += cell_count - kXlsMaxCells;
        }
        ++cut_.rows_written;
        for (std::size_t c = 0; c < std::min(cell_count, kXlsMaxCells); ++c) {
            if (r >= table_.size() || c >= table_[r].size()) {
                break;
            }
            const std::string& text = table_[r][c];
            if (text.empty()) {
                write_blank();
            } else {
                write_label(text);
            }
            ++cur_col_;
            pump();
        }
        ++cur_row_;
        cur_col_ = 0;
        pump();
    }
    write_eof();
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
    cut_ = XlsCut{};
    if (!file_.open_replacing(path)) {
        return;
    }
    write_sheet();
    file_.close();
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
