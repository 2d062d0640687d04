/*
 * Helpers for a Window's line edits, pop-up, timers, calendar and grid. Each looks up its control
 * by name and does nothing, or returns an empty value, when the control is missing or of another
 * type. Two event filters carry the mouse handling: OutsidePress closes a pop-up and replays an
 * outside press to the window beneath it, and LeftClickWatch reports a completed left click on the
 * calendar's day table. A file-level flag tells calendar dates set from code apart from the user's
 * choices. Grids remember their designed size in properties at their first clear.
 */
#include "runtime/picker_controls.h"

#include "runtime/qt_text.h"
#include "runtime/window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

namespace pc::ui {
namespace {

QCalendarWidget* calendar(const Window& window, const char* name) {
    return qobject_cast<QCalendarWidget*>(window.control(name));
}

QTableWidget* grid(const Window& window, const char* name) {
    return qobject_cast<QTableWidget*>(window.control(name));
}

// Closes the pop-up on a press outside it and hands the press to the window under the mouse, as if
// the pop-up had not been there: the control there gets its press and then the button's release.
class OutsidePress : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Presses inside the pop-up's own rectangle pass through untouched, and other event types are
    // ignored.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* popup = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::MouseButtonPress || popup == nullptr) {
            return false;
        }
        auto* press = static_cast<QMouseEvent*>(event);
        if (popup->rect().contains(press->position().toPoint())) {
            return false;
        }
        const QPoint global = press->globalPosition().toPoint();
        popup->setAttribute(Qt::WA_NoMouseReplay); // the press goes on from here, once
        popup->close();
        // The widget is looked up only after the pop-up has closed, so the search finds what lies
        // beneath it.
        QWidget* under = QApplication::widgetAt(global);
        QWindow* target = under == nullptr ? nullptr : under->window()->windowHandle();
        if (target != nullptr) {
            const QPointF local = target->mapFromGlobal(QPointF(global));
            // The copy is posted, not sent, so it is handled from the event loop after this filter
            // has returned and the pop-up has closed.
            QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, local,
                                                                QPointF(global), press->button(),
                                                                press->buttons(), press->modifiers()));
        }
        // Consuming the original press keeps the pop-up from acting on it.
        return true;
    }
};

// Set while code selects a calendar date, so that only the user's changes are notified.
bool setting_calendar_date = false;

// The title's height: the two rows of the window's year and month buttons.
constexpr int calendar_title_height = 34;

// Runs a handler when a left-button press on the watched control is completed by its release, before
// the control itself sees the release.
class LeftClickWatch : public QObject {
  public:
    LeftClickWatch(QObject* parent, std::function<void()> handler)
        : QObject(parent), handler_(std::move(handler)) {}

  protected:
    // Always returns false so the day table still handles every event. A release with no left
    // press before it, such as one whose press began elsewhere, does nothing.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        const bool left =
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (left && event->type() == QEvent::MouseButtonPress) {
            pressed_ = true;
        } else if (left && pressed_) {
            pressed_ = false;
            handler_();
        }
        return false;
    }

  private:
    std::function<void()> handler_;
    bool pressed_ = false;
};

// The calendar's table of day names and days.
QAbstractItemView* calendar_days(QCalendarWidget* c) {
    return c->findChild<QAbstractItemView*>();
}

} // namespace

int caret_position(const Window& window, const char* name) {
    auto* edit = qobject_cast<QLineEdit*>(window.control(name));
    if (edit == nullptr) {
        return -1;
    }
    // With a selection, its start is reported rather than the cursor, which may sit at either end
    // of it.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void set_caret_position(Window& window, const char* name, int position) {
    if (auto* edit = qobject_cast<QLineEdit*>(window.control(name))) {
        edit->setCursorPosition(position);
    }
}

// The position is the control's top-left corner in global screen coordinates, and the size is the
// control's own.
ScreenRect control_screen_rect(const Window& window, const char* name) {
    QWidget* w = window.control(name);
    if (w == nullptr) {
        return {};
    }
    QPoint top_left = w->mapToGlobal(QPoint(0, 0));
    return {top_left.x(), top_left.y(), w->width(), w->height()};
}

ControlRef::ControlRef(const Window& window, const char* name) : widget_(window.control(name)) {}

void make_popup(Window& window) {
    QWidget* root = window.widget();
    root->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // The filter is parented to the root widget, so it is deleted along with the window.
    root->installEventFilter(new OutsidePress(root));
}

void move_window(Window& window, int left, int top) {
    window.widget()->move(left, top);
}

// The timer is created stopped. set_timer_period later finds it by name among the owner's direct
// children and starts it. The owner is the connection's context, so ticks stop when the owner is
// destroyed.
void bind_timer(Window& owner, const char* name, std::function<void()> tick) {
    auto* timer = new QTimer(&owner);
    timer->setObjectName(QString::fromUtf8(name));
    QObject::connect(timer, &QTimer::timeout, &owner, [tick = std::move(tick)] { tick(); });
}

void set_timer_period(Window& owner, const char* name, int milliseconds) {
    auto* timer = owner.findChild<QTimer*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
    if (timer == nullptr) {
        return;
    }
    // Calling start on a running timer restarts its interval; zero or a negative period stops it.
    if (milliseconds > 0) {
        timer->start(milliseconds);
    } else {
        timer->stop();
    }
}

// Puts a two-line year and month title above the calendar's own contents and keeps it current
// through currentPageChanged. It gives up when the layout is not a QBoxLayout.
void prepare_calendar(Window& window, const char* name) {
    QCalendarWidget* c = calendar(window, name);
    auto* layout = c == nullptr ? nullptr : qobject_cast<QBoxLayout*>(c->layout());
    if (layout == nullptr) {
        return;
    }
    auto* title = new QWidget(c);
    title->setFixedHeight(calendar_title_height);
    auto* lines = new QVBoxLayout(title);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    auto* year = new QLabel(title);
    auto* month = new QLabel(title);
    for (QLabel* line : {year, month}) {
        line->setAlignment(Qt::AlignCenter);
        lines->addWidget(line);
    }
    auto show_page = [c, year, month](int shown_year, int shown_month) {
        year->setText(QString::number(shown_year));
        month->setText(c->locale().standaloneMonthName(shown_month));
    };
    show_page(c->yearShown(), c->monthShown());
    QObject::connect(c, &QCalendarWidget::currentPageChanged, title, show_page);
    layout->insertWidget(0, title);
    // A calendar taller than its window would hide its last week: the rows share what is visible.
    QWidget* top = c->window();
    // For example, a calendar whose bottom maps to y 260 in a window 240 pixels high gives hidden
    // = 20, which becomes a 20-pixel bottom margin.
    const int hidden = c->mapTo(top, QPoint(0, c->height())).y() - top->height();
    if (hidden > 0) {
        layout->setContentsMargins(0, 0, 0, hidden);
    }
    if (auto* days = qobject_cast<QTableView*>(calendar_days(c))) {
        // Lets the day rows shrink below the usual minimum so that every week fits the reduced
        // height.
        days->verticalHeader()->setMinimumSectionSize(1);
    }
}

CalendarDate calendar_date(const Window& window, const char* name) {
    QCalendarWidget* c = calendar(window, name);
    if (c == nullptr) {
        return {};
    }
    QDate d = c->selectedDate();
    return {d.year(), d.month(), d.day()};
}

void set_calendar_date(Window& window, const char* name, CalendarDate date) {
    if (QCalendarWidget* c = calendar(window, name)) {
        // A date the calendar cannot show leaves it where it was.
        setting_calendar_date = true;
        c->setSelectedDate(QDate(date.year, date.month, date.day));
        setting_calendar_date = false;
    }
}

void on_calendar_left_press(Window& window, const char* name, std::function<void()> handler) {
    QCalendarWidget* c = calendar(window, name);
    QAbstractItemView* days = c == nullptr ? nullptr : calendar_days(c);
    if (days == nullptr) {
        return;
    }
    // The viewport is filtered because the mouse events land there rather than on the view; the
    // watch is parented to the day table.
    days->viewport()->installEventFilter(new LeftClickWatch(days, std::move(handler)));
}

void on_calendar_date_changed(Window& window, const char* name, std::function<void()> handler) {
    if (QCalendarWidget* c = calendar(window, name)) {
        // The window is the connection's context, so the handler goes away with the window.
        QObject::connect(c, &QCalendarWidget::selectionChanged, &window, [handler = std::move(handler)] {
            if (!setting_calendar_date) {
                handler();
            }
        });
    }
}

void grid_clear(Window& window, const char* name) {
    QTableWidget* g = grid(window, name);
    if (g == nullptr) {
        return;
    }
    // The form's rows and columns, kept at the first reset, before anything has changed them.
    if (!g->property("design_rows").isValid()) {
        g->setProperty("design_rows", g->rowCount());
        g->setProperty("design_columns", g->columnCount());
    }
    g->clearContents();
    g->setRowCount(g->property("design_rows").toInt());
    g->setColumnCount(g->property("design_columns").toInt());
    // The selection is cleared and the grid scrolled back, so the reset grid starts at its first
    // row with nothing selected.
    g->selectionModel()->clear();
    g->scrollToTop();
}

int grid_row_count(const Window& window, const char* name) {
    QTableWidget* g = grid(window, name);
    return g == nullptr ? 0 : g->rowCount();
}

int grid_column_count(const Window& window, const char* name) {
    QTableWidget* g = grid(window, name);
    return g == nullptr ? 0 : g->columnCount();
}

void grid_set_cell(Window& window, const char* name, int row, int column, const std::string& text) {
    if (QTableWidget* g = grid(window, name)) {
        // Each call makes a new item that is centred and selectable but not editable.
        auto* item = new QTableWidgetItem(to_qt(text));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(row, column, item);
    }
}

std::string grid_cell(const Window& window, const char* name, int row, int column) {
    QTableWidget* g = grid(window, name);
    if (g == nullptr || g->item(row, column) == nullptr) {
        return {};
    }
    return from_qt(g->item(row, column)->text());
}

void on_grid_cell_picked(Window& window, const char* name, std::function<void(const std::string&)> handler) {
    if (QTableWidget* g = grid(window, name)) {
        QObject::connect(g, &QTableWidget::cellClicked, &window,
                         [g, handler = std::move(handler)](int row, int column) {
                             QTableWidgetItem* item = g->item(row, column);
                             // Clicking a cell that holds no item passes an empty string.
                             handler(item == nullptr ? std::string() : from_qt(item->text()));
                         });
    }
}

} // namespace pc::ui
