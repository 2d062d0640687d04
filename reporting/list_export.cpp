#include "reporting/list_export.h"

#include "core/gbk_text.h"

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

} // namespace pc
