/*
 * Backs each prepared list view with a TextRowsModel. The titles set the column count, the rows
 * live packed, and a vector of icons decorates column 0. prepare_list_views builds the model and
 * sets the column widths once per view. The free functions look up the model by control name, then
 * fill or read it. Every change goes through the model's reset, insert or dataChanged signals, so
 * the view and other listeners (such as the check delegate) stay in step.
 */
#include "runtime/list_view.h"

#include "runtime/qt_text.h"
#include "runtime/window.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace pc::ui {

int TextRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

// Only display text and the column-0 icon are served; every other role gets an invalid variant.
QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // row_icons_ may be shorter than the row list. Rows past its end, or with a null icon, have no
    // decoration.
    if (role == Qt::DecorationRole && index.column() == 0 &&
        static_cast<std::size_t>(index.row()) < row_icons_.size() &&
        !row_icons_[static_cast<std::size_t>(index.row())].isNull()) {
        return row_icons_[static_cast<std::size_t>(index.row())];
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    return to_qt(rows_.cell(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())));
}

void TextRowsModel::set_row_icon(int row, const QIcon& icon) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return;
    }
    // The icon vector grows only as far as the highest row given an icon. For example, an icon on
    // row 9 of 1000 rows makes it 10 long.
    if (row_icons_.size() <= static_cast<std::size_t>(row)) {
        row_icons_.resize(static_cast<std::size_t>(row) + 1);
    }
    row_icons_[static_cast<std::size_t>(row)] = icon;
    emit dataChanged(index(row, 0), index(row, 0));
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        static_cast<std::size_t>(section) >= titles_.size()) {
        return {};
    }
    return to_qt(titles_[static_cast<std::size_t>(section)]);
}

void TextRowsModel::set_titles(std::vector<std::string> titles) {
    beginResetModel();
    titles_ = std::move(titles);
    endResetModel();
}

void TextRowsModel::clear() {
    set_rows(PackedRows());
}

void TextRowsModel::set_rows(const TextRows& rows) {
    set_rows(packed_rows(rows));
}

// A reset drops every icon, because icons are kept by row index and would otherwise land on the
// new rows.
void TextRowsModel::set_rows(PackedRows rows) {
    beginResetModel();
    rows_ = std::move(rows);
    row_icons_.clear();
    endResetModel();
}

int TextRowsModel::add_row(const std::string& first_cell) {
    int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    const std::string_view cell = first_cell;
    rows_.append(&cell, 1);
    endInsertRows();
    return row;
}

void TextRowsModel::append_rows(const PackedRows& rows) {
    if (rows.empty()) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    std::vector<std::string_view> cells;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Every row keeps at least its first cell, as a row added by add_row does.
        cells.resize(std::max<std::size_t>(1, std::min(rows.cell_count(r), titles_.size())));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            cells[c] = rows.cell(r, c);
        }
        rows_.append(cells.data(), cells.size());
    }
    endInsertRows();
}

// Writes outside the rows or columns are ignored, and only the changed cell is repainted.
void TextRowsModel::set_cell(int row, int column, const std::string& text) {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows_.size() ||
        static_cast<std::size_t>(column) >= titles_.size()) {
        return;
    }
    rows_.set_cell(static_cast<std::size_t>(row), static_cast<std::size_t>(column), text);
    emit dataChanged(index(row, column), index(row, column));
}

// Only negative positions are rejected here; larger ones are passed on to PackedRows::cell.
std::string TextRowsModel::cell(int row, int column) const {
    if (row < 0 || column < 0) {
        return {};
    }
    return std::string(rows_.cell(static_cast<std::size_t>(row), static_cast<std::size_t>(column)));
}

// Views without the property, or already holding a TextRowsModel, are skipped. Calling this again
// on the same root therefore keeps the existing models and their rows.
void prepare_list_views(QWidget* root) {
    for (QTreeView* view : root->findChildren<QTreeView*>()) {
        QVariant columns = view->property("columns");
        if (!columns.isValid() || list_model(view) != nullptr) {
            continue;
        }
        std::vector<std::string> titles;
        std::vector<int> widths;
        // Each piece is split at its last colon, so a title may contain colons. A piece without a
        // colon gets width 80. For example, "Name:120|Id" gives the titles Name and Id with widths
        // 120 and 80.
        for (const QString& column : columns.toString().split('|')) {
            int colon = static_cast<int>(column.lastIndexOf(':'));
            titles.push_back(from_qt(colon < 0 ? column : column.left(colon)));
            widths.push_back(colon < 0 ? 80 : column.mid(colon + 1).toInt());
        }
        // The model is parented to the view, which owns it from here on.
        auto* model = new TextRowsModel(view);
        model->set_titles(std::move(titles));
        view->setModel(model);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->header()->setStretchLastSection(false);
        // Widths of 1 or 10 keep a column practically hidden while its cells are still filled.
        view->header()->setMinimumSectionSize(1);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            view->setColumnWidth(static_cast<int>(i), widths[i]);
        }
    }
}

TextRowsModel* list_model(QWidget* view) {
    auto* tree = qobject_cast<QTreeView*>(view);
    return tree == nullptr ? nullptr : qobject_cast<TextRowsModel*>(tree->model());
}

} // namespace pc::ui

namespace pc::ui {

void set_list_rows(Window& window, const char* name, PackedRows rows) {
    if (TextRowsModel* m = list_model(window.control(name))) {
        m->set_rows(std::move(rows));
    }
}

void append_list_rows(Window& window, const char* name, const PackedRows& rows) {
    if (TextRowsModel* m = list_model(window.control(name))) {
        m->append_rows(rows);
    }
}

TextTable list_view_table(const Window& window, const char* name) {
    TextTable table;
    const TextRowsModel* m = list_model(window.control(name));
    if (m == nullptr) {
        return table;
    }
    const std::size_t columns = m->titles().size();
    const PackedRows& rows = m->rows();
    table.reserve(rows.size() + 1);
    table.push_back(m->titles());
    // Each row is read across exactly the title count, so the table is rectangular with the titles
    // as its first row.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TextRow& row = table.emplace_back(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            row[c] = rows.cell(r, c);
        }
    }
    return table;
}

ListRows list_view_rows(const Window& window, const char* name) {
    const TextRowsModel* m = list_model(window.control(name));
    if (m == nullptr) {
        return {};
    }
    return {m->titles(), m->rows()};
}

} // namespace pc::ui
