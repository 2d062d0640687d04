#pragma once
// Writes a text table as the smallest worksheet file old spreadsheet programs still open: one BOF
// record, one CODEPAGE record naming GBK (936) so that a reader decodes the texts whatever its own
// locale, one LABEL or BLANK record per cell row by row, one EOF record, and nothing else (no font,
// format or XF records). Records stream to the file as the table is walked; the file is never
// assembled in memory.
//
// An export may hand over a list instead of a table (export_list): its titles and packed rows are
// written as the table of the titles followed by the rows would be, without building that table.
#include "core/record_file.h"
#include "core/text_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

// Row and column numbers are 16-bit words and a LABEL's data length (text length + 8) is one too.
// A table beyond these limits is written up to them and no further: rows after row 65,536 and
// cells after cell 65,536 of a row are left out, and a longer text is cut to the last whole GBK
// character within 65,527 bytes. Letting the numbers wrap instead would write records that land
// on top of earlier cells, and a wrapped length word would make readers lose the record stream;
// refusing the whole table would throw away the 65,536 rows a reader can actually show.
// cut() tells what the last sheet written left out; a caller that writes a table it did not make
// itself asks it and says so (the exports do).
inline constexpr std::size_t kXlsMaxRows = 65536;
inline constexpr std::size_t kXlsMaxCells = 65536;
inline constexpr std::size_t kXlsMaxLabelBytes = 65535 - 8;
// The bytes of a file besides its cells: BOF (12), CODEPAGE (6) and EOF (4).
inline constexpr std::size_t kXlsFrameBytes = 12 + 6 + 4;
// The steps of a sheet between two calls of the pump, a step being a cell written or the end of a
// row: a few microseconds of writing, so a pump that looks at a clock keeps its time budget without
// paying for a look per cell.
inline constexpr std::size_t kXlsStepsPerPump = 256;

// What the last sheet written left out to stay within the limits above. Rows count the table's
// rows, the title row of an export included.
struct XlsCut {
    std::size_t rows_written = 0;   // rows that went into the file, at most kXlsMaxRows
    std::size_t rows_left_out = 0;  // rows after row kXlsMaxRows, not written at all
    std::size_t cells_left_out = 0; // cells after cell kXlsMaxCells of a row that was written
    std::size_t texts_cut = 0;      // texts written only up to kXlsMaxLabelBytes

    bool any() const { return rows_left_out != 0 || cells_left_out != 0 || texts_cut != 0; }
    bool operator==(const XlsCut&) const = default;
};

class XlsWriter {
  public:
    // Called after every kXlsStepsPerPump cells and row ends while a sheet is written, so the window
    // layer can keep the main window responsive; empty means nothing is pumped. The callback must
    // not touch the writer that is writing.
    using Pump = std::function<void()>;

    // A new writer holds one row of one empty cell; the exports empty it with clear_writer_rows.
    explicit XlsWriter(Pump pump = {});
    // Copies every field, the table deep, but never an open file.
    XlsWriter(const XlsWriter& other);
    XlsWriter& operator=(const XlsWriter& other);
    ~XlsWriter() = default;

    XlsWriter copy() const { return XlsWriter(*this); }

    // The record writers append to the file that save, save_table or export_table has open;
    // outside them there is no file and they write nothing.
    void write_blank();
    void write_label(std::string_view text);
    void write_bof();
    // The CODEPAGE record (type 0x0042, two data bytes): 936, the code page of every text written.
    void write_codepage();
    void write_eof();
    void write_sheet();

    // Take a deep copy of the table in place of the writer's own, then save it to path.
    void save_table(const TextTable& table, const std::string& path);
    void export_table(const TextTable& table, const std::string& path);
    // The same for a table the caller is done with: it is taken over instead of copied, which
    // halves the memory an export of a long list needs.
    void save_table(TextTable&& table, const std::string& path);
    void export_table(TextTable&& table, const std::string& path);
    // Writes the file export_table would write for the table of the titles followed by the rows,
    // each row as wide as the titles (cells it lacks are empty, cells beyond are left out), straight
    // from the rows; the writer's own table is left as it is. The rows must stay unchanged until
    // it returns, so a caller hands over rows that no pumped handler can reach.
    void export_list(const std::vector<std::string>& titles, const PackedRows& rows, const std::string& path);

    // Negative counts change nothing. Added rows hold one empty cell, added cells are empty.
    void set_row_count(std::int32_t count, bool keep);
    void set_column_count(std::int32_t count, bool keep);

    // Rows and columns count from 1. Outside column_count, or outside the cells the row actually
    // holds, set_cell changes nothing and returns false and get_cell returns the empty text.
    bool set_cell(std::int32_t row, std::int32_t column, std::string_view text);
    // Replaces any file at path with the current table: written to a temporary file beside it and
    // renamed over it only when complete, so a failed save leaves the previous file as it was and
    // sets save_error().
    void save(const std::string& path);
    std::string get_cell(std::int32_t row, std::int32_t column) const;
    // Appends a row of column_count empty cells and returns its number (the new row count).
    std::int32_t add_row();

    const TextTable& table() const { return table_; }
    std::int32_t column_count() const { return column_count_; }
    bool cut_at_limits() const { return cut_.any(); }
    // What the last sheet written left out; nothing when no sheet was written (a save whose file
    // could not be opened).
    const XlsCut& cut() const { return cut_; }
    // The system's error number when the last save could not put the whole file in place (the
    // previous file of that name is then left as it was); 0 when it could.
    int save_error() const { return file_.error(); }
    // That error, with whether a file of that name was there before the save.
    FileWriteFault save_fault() const { return file_.fault(); }
    void set_pump(Pump pump) { pump_ = std::move(pump); }

    friend void clear_writer_rows(XlsWriter& writer);

  private:
    void pump() const;
    // One more cell or row end written; the pump is called after every kXlsStepsPerPump of them.
    void step() {
        if (++steps_ == kXlsStepsPerPump) {
            steps_ = 0;
            pump();
        }
    }
    // Sheet-wide state reset and the records before the cells.
    void begin_sheet();
    // The sheet of a table or a list (see xls_writer.cpp), BOF to EOF, into the open file.
    template <class Cells> void write_cells(Cells& cells);
    template <class Cells> void save_cells(Cells cells, const std::string& path);

    RecordFile file_;
    std::uint16_t cur_row_ = 0;
    std::uint16_t cur_col_ = 0;
    TextTable table_;
    std::int32_t column_count_ = 0;
    Pump pump_;
    XlsCut cut_;
    std::size_t steps_ = 0; // since the last pump
};

// Empties the writer's table (no rows at all); the exports call it right after creating a writer.
void clear_writer_rows(XlsWriter& writer);

} // namespace pc
