/*
 * Turns a page's list into what an .xls export needs: the table with its title row, the file path
 * from the dialog's answer, and the GBK messages for a failed write or for content dropped by the
 * format's limits.
 */
#include "reporting/list_export.h"

#include "core/file_error_text.h"
#include "core/gbk_text.h"
#include "core/text_number.h"

namespace pc {

TextTable build_export_table(const std::vector<std::string>& titles, const std::vector<TextRow>& rows) {
    TextTable table;
    table.reserve(rows.size() + 1);
    table.push_back(titles);
    table.insert(table.end(), rows.begin(), rows.end());
    return table;
}

std::string export_file_path(const std::string& chosen) {
    if (chosen.empty()) {
        return chosen;
    }
    const std::string extension = ".xls";
    std::string base = chosen;
    // "a.xls" becomes "a" and then "a.xls" again; "a.XLS" does not match, so it becomes
    // "a.XLS.xls"; "a" becomes "a.xls".
    if (base.size() >= extension.size() &&
        base.compare(base.size() - extension.size(), extension.size(), extension) == 0) {
        base.erase(base.size() - extension.size());
    }
    return base + extension;
}

std::string export_failure_text(const FileWriteFault& fault) {
    return gbk("导出失败：") + file_write_failure_reason(fault);
}

std::string export_cut_text(const XlsCut& cut) {
    std::string text;
    // A line break goes only between lines, so the text never starts or ends with one.
    auto add_line = [&text](const std::string& line) { text += text.empty() ? line : "\n" + line; };
    auto count = [](std::size_t n) { return int_to_text(static_cast<std::int64_t>(n)); };
    if (cut.rows_left_out != 0) {
        // rows_written includes the title row, so 100 written means 99 list rows; a count of zero
        // stays zero instead of wrapping below it.
        const std::size_t list_rows = cut.rows_written == 0 ? 0 : cut.rows_written - 1;
        add_line(gbk("导出的文件只含列表的前") + count(list_rows) + gbk("行，其余") +
                 count(cut.rows_left_out) + gbk("行超出了.xls格式的上限（") + count(kXlsMaxRows) +
                 gbk("行，含标题行），没有导出。"));
    }
    if (cut.cells_left_out != 0) {
        add_line(gbk("有") + count(cut.cells_left_out) + gbk("个单元格超出了.xls格式每行") +
                 count(kXlsMaxCells) + gbk("列的上限，没有导出。"));
    }
    if (cut.texts_cut != 0) {
        add_line(gbk("有") + count(cut.texts_cut) +
                 gbk("个单元格的文字超出了.xls格式的长度上限，只导出了前") + count(kXlsMaxLabelBytes) +
                 gbk("个字节。"));
    }
    return text;
}

} // namespace pc
