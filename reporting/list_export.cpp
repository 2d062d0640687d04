#include "reporting/list_export.h"

#include "core/gbk_text.h"
#include "core/text_number.h"

#include <cerrno>
#include <cstring>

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
    if (base.size() >= extension.size() &&
        base.compare(base.size() - extension.size(), extension.size(), extension) == 0) {
        base.erase(base.size() - extension.size());
    }
    return base + extension;
}

std::string export_failure_text(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return gbk("导出失败：该文件夹不能写入（只读或没有权限），请另选保存位置。");
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
        return gbk("导出失败：已有同名的文件夹，请换一个文件名。");
    case ENOSPC:
    case EDQUOT:
        return gbk("导出失败：磁盘空间不足，原有的同名文件未被改动。");
    case ENOENT:
    case ENOTDIR:
        return gbk("导出失败：保存的文件夹不存在。");
    default:
        return gbk("导出失败：") + std::strerror(error);
    }
}

std::string export_cut_text(const XlsCut& cut) {
    std::string text;
    auto add_line = [&text](const std::string& line) { text += text.empty() ? line : "\n" + line; };
    auto count = [](std::size_t n) { return int_to_text(static_cast<std::int64_t>(n)); };
    if (cut.rows_left_out != 0) {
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
