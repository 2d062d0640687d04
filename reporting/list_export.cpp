#include "reporting/list_export.h"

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

} // namespace pc
