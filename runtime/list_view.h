#pragma once
// Report-style list views: a QTreeView over one model of text rows. The form gives the columns as
// the view's property "columns", "title:width|title:width|...". Rows are held packed (PackedRows)
// and their GBK cells are converted only when a cell is painted, so long lists fill quickly and
// take little more memory than their text.
#include "core/text_table.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <string>
#include <vector>

class QTreeView;
class QWidget;

namespace pc::ui {

class Window;

using TextRows = std::vector<std::vector<std::string>>;

class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TextRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void set_titles(std::vector<std::string> titles);
    const std::vector<std::string>& titles() const { return titles_; }
    const PackedRows& rows() const { return rows_; }

    void clear();
    void set_rows(const TextRows& rows);
    void set_rows(PackedRows rows);
    int add_row(const std::string& first_cell);
    // Appends the rows after the last one in one insertion; cells beyond the columns are dropped.
    void append_rows(const PackedRows& rows);
    void set_cell(int row, int column, const std::string& text);
    std::string cell(int row, int column) const;
    // The picture shown before the first cell of a row (a null icon for none).
    void set_row_icon(int row, const QIcon& icon);

  private:
    std::vector<std::string> titles_;
    PackedRows rows_;
    std::vector<QIcon> row_icons_;
};

// Turns every QTreeView under `root` with a "columns" property into a list view of text rows.
void prepare_list_views(QWidget* root);
// The model of a list view prepared that way, or null.
TextRowsModel* list_model(QWidget* view);

// Replaces every row of the window's list view `name` at once (nothing when there is no such list).
void set_list_rows(Window& window, const char* name, PackedRows rows);
// Appends the rows to the window's list view `name` (nothing when there is no such list).
void append_list_rows(Window& window, const char* name, const PackedRows& rows);
// The list view's column titles followed by every row, each row as wide as the titles (an export
// reads the whole list with one look-up); empty when there is no such list.
TextTable list_view_table(const Window& window, const char* name);

// A list view's column titles and a copy of its rows, taken together: what an export writes
// (XlsWriter::export_list) without a text per cell. Empty when there is no such list.
struct ListRows {
    std::vector<std::string> titles;
    PackedRows rows;
};
ListRows list_view_rows(const Window& window, const char* name);

} // namespace pc::ui
