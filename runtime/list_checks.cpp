/*
 * Keeps a check state for each row of a prepared list view inside an item delegate, so the list's
 * text model never holds the checks. checks_of finds the view's delegate, or installs one on first
 * use, and the four public functions all go through it. The delegate keeps its vector of states in
 * step with the model's reset, insert and remove signals and draws the boxes by adding a check
 * indicator to column 0. A left release on the box, or the Space key, toggles the row and then
 * calls the registered handler.
 */
#include "runtime/list_checks.h"

#include "runtime/list_view.h"
#include "runtime/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <vector>

namespace pc::ui {
namespace {

// Draws the boxes and takes the clicks on them. The text model of the list stays as it is: the
// states live here and follow the model's row insertions and resets.
class CheckBoxDelegate : public QStyledItemDelegate {
  public:
    // Starts with one unchecked state per row the model already has. From then on, the connections
    // keep the vector exactly as long as the model's row count.
    explicit CheckBoxDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {
        QAbstractItemModel* model = view->model();
        checks_.assign(static_cast<std::size_t>(model->rowCount()), false);
        connect(model, &QAbstractItemModel::modelReset, this,
                [this, model] { checks_.assign(static_cast<std::size_t>(model->rowCount()), false); });
        connect(
            model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
                // States after `first` shift down, so a checked row stays checked when rows are
                // inserted above it. For example, inserting rows 2..4 into 5 rows gives 8 states,
                // and the 3 new ones are false.
                checks_.insert(checks_.begin() + first, static_cast<std::size_t>(last - first + 1), false);
            });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    checks_.erase(checks_.begin() + first, checks_.begin() + last + 1);
                });
    }

    // Any row outside the vector, negative rows included, reads as unchecked.
    bool is_checked(int row) const {
        return row >= 0 && static_cast<std::size_t>(row) < checks_.size() &&
               checks_[static_cast<std::size_t>(row)];
    }

    // Returns false for a row outside the list and changes nothing. Otherwise it repaints the
    // whole viewport so the box shows the new state.
    bool set_checked(int row, bool checked) {
        if (row < 0 || static_cast<std::size_t>(row) >= checks_.size()) {
            return false;
        }
        checks_[static_cast<std::size_t>(row)] = checked;
        view_->viewport()->update();
        return true;
    }

    // The handler runs only when the row exists, and it gets the state read back after the change.
    void user_toggle(int row) {
        if (set_checked(row, !is_checked(row)) && handler_) {
            // Copied: the handler may replace itself or refill the list.
            CheckHandler h = handler_;
            h(row, is_checked(row));
        }
    }

    void set_handler(CheckHandler handler) { handler_ = std::move(handler); }

  protected:
    // The box state comes from checks_, not from the model's check-state role.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = is_checked(index.row()) ? Qt::Checked : Qt::Unchecked;
        }
    }

    // Returning true consumes the event so the view does not also act on it. Events outside column
    // 0 or off the box fall through to normal selection.
    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (index.column() != 0) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton ||
                !check_rect(option, index).contains(mouse->position().toPoint())) {
                return false;
            }
            user_toggle(index.row());
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // Swallowed on the box only, so that a double click there does not toggle twice.
            auto* mouse = static_cast<QMouseEvent*>(event);
            return check_rect(option, index).contains(mouse->position().toPoint());
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            user_toggle(index.row());
            return true;
        }
        return false;
    }

  private:
    // Asks the style for the indicator rect using the same option the painting uses, so clicks are
    // tested against where the box is drawn.
    QRect check_rect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    }

    QTreeView* view_;
    std::vector<bool> checks_;
    CheckHandler handler_;
};

// Returns null for a missing control, for a widget that is not a QTreeView, or for a view without
// a TextRowsModel. The delegate is parented to the view, so its states and handler live as long as
// the view does.
CheckBoxDelegate* checks_of(const Window& window, const char* name) {
    auto* view = qobject_cast<QTreeView*>(window.control(name));
    if (view == nullptr || list_model(view) == nullptr) {
        return nullptr;
    }
    if (auto* existing = dynamic_cast<CheckBoxDelegate*>(view->itemDelegate())) {
        return existing;
    }
    auto* delegate = new CheckBoxDelegate(view);
    view->setItemDelegate(delegate);
    return delegate;
}

} // namespace

void list_view_set_check(Window& window, const char* name, int row, bool checked) {
    if (CheckBoxDelegate* checks = checks_of(window, name)) {
        checks->set_checked(row, checked);
    }
}

bool list_view_is_checked(const Window& window, const char* name, int row) {
    CheckBoxDelegate* checks = checks_of(window, name);
    return checks != nullptr && checks->is_checked(row);
}

// Replaces any earlier handler, so a list has at most one.
void on_list_check_changed(Window& window, const char* name, CheckHandler handler) {
    if (CheckBoxDelegate* checks = checks_of(window, name)) {
        checks->set_handler(std::move(handler));
    }
}

void list_view_toggle_check(Window& window, const char* name, int row) {
    if (CheckBoxDelegate* checks = checks_of(window, name)) {
        checks->user_toggle(row);
    }
}

} // namespace pc::ui
