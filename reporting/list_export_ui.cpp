#include "reporting/list_export_ui.h"

#include "core/dialogs.h"
#include "core/gbk_text.h"
#include "reporting/list_export.h"
#include "reporting/xls_writer.h"
#include "runtime/app.h"
#include "runtime/window.h"

namespace pc {
namespace {

// Copies the list, titles first, pumping messages after every title, cell and row as the export
// always has, so the window stays responsive for long lists.
TextTable copy_list(ui::Window& host, const char* list) {
    const int rows = host.list_view_count(list);
    const int columns = host.list_view_column_count(list);
    std::vector<std::string> titles;
    for (int c = 0; c < columns; ++c) {
        titles.push_back(host.list_view_column_title(list, c));
        ui::process_events();
    }
    std::vector<TextRow> cells;
    cells.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        TextRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // A row removed meanwhile by a new query reads as empty cells.
            row.push_back(host.list_view_item_text(list, r, c));
            ui::process_events();
        }
        cells.push_back(std::move(row));
        ui::process_events();
    }
    return build_export_table(titles, cells);
}

void export_list(ui::Window& host, const char* list, const char* button) {
    // Disabled for the whole export (it would be at its end anyway), so a second press during the
    // pumping cannot start a second export into the same file.
    host.set_enabled(button, false);
    XlsWriter writer([] { ui::process_events(); });
    clear_writer_rows(writer);
    TextTable table = copy_list(host, list);
    const std::string chosen = show_save_dialog(&host, {}, gbk("选择保存目录"), gbk("Excel表格(*.xls)"));
    const std::string path = export_file_path(chosen);
    if (!path.empty()) {
        writer.export_table(std::move(table), path);
    }
    host.set_enabled(button, false);
}

const char* bills_list(const ui::Window& host) {
    switch (host.tab_current("高级选择夹1")) {
    case 0:
        return "超级列表框1";
    case 1:
        return "超级列表框6";
    case 2:
        return "超级列表框7";
    default:
        return nullptr;
    }
}

} // namespace

void bind_list_exports(ui::Window& host) {
    ui::Window* window = &host;
    window->on_clicked("账单导出按钮", [window] {
        const char* list = bills_list(*window);
        if (list != nullptr) {
            export_list(*window, list, "账单导出按钮");
        }
    });
    window->on_clicked("流水导出", [window] { export_list(*window, "超级列表框2", "流水导出"); });
    window->on_clicked("券码导出", [window] { export_list(*window, "超级列表框3", "券码导出"); });
}

} // namespace pc
