#include "runtime/picker_controls.h"

#include "runtime/qt_text.h"
#include "runtime/window.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace pc::ui {
namespace {

QCalendarWidget* calendar(const Window& window, const char* name) {
    return qobject_cast<QCalendarWidget*>(window.control(name));
}

QTableWidget* grid(const Window& window, const char* name) {
    return qobject_cast<QTableWidget*>(window.control(name));
}

} // namespace

int caret_position(const Window& window, const char* name) {
    auto* edit = qobject_cast<QLineEdit*>(window.control(name));
    if (edit == nullptr) {
        return -1;
    }
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void set_caret_position(Window& window, const char* name, int position) {
    if (auto* edit = qobject_cast<QLineEdit*>(window.control(name))) {
        edit->setCursorPosition(position);
    }
}

ScreenRect control_screen_rect(const Window& window, const char* name) {
    QWidget* w = window.control(name);
    if (w == nullptr) {
        return {};
    }
    QPoint top_left = w->mapToGlobal(QPoint(0, 0));
    return {top_left.x(), top_left.y(), w->width(), w->height()};
}

void make_popup(Window& window) {
    window.widget()->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
}

void run_every(Window& owner, int milliseconds, std::function<void()> tick) {
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, &owner, [tick = std::move(tick)] { tick(); });
    timer->start(milliseconds);
}

void move_window(Window& window, int left, int top) {
    window.widget()->move(left, top);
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
        // A date the calendar cannot show leaves it where it was, as the platform's control does.
        c->setSelectedDate(QDate(date.year, date.month, date.day));
    }
}

void on_calendar_day_clicked(Window& window, const char* name, std::function<void()> handler) {
    if (QCalendarWidget* c = calendar(window, name)) {
        QObject::connect(c, &QCalendarWidget::clicked, &window,
                         [handler = std::move(handler)] { handler(); });
    }
}

void click_calendar_day(Window& window, const char* name, CalendarDate date) {
    if (QCalendarWidget* c = calendar(window, name)) {
        QDate d(date.year, date.month, date.day);
        c->setSelectedDate(d);
        emit c->clicked(d);
    }
}

void grid_clear(Window& window, const char* name) {
    if (QTableWidget* g = grid(window, name)) {
        g->clearContents();
    }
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
                             handler(item == nullptr ? std::string() : from_qt(item->text()));
                         });
    }
}

void click_grid_cell(Window& window, const char* name, int row, int column) {
    if (QTableWidget* g = grid(window, name)) {
        g->setCurrentCell(row, column);
        emit g->cellClicked(row, column);
    }
}

} // namespace pc::ui
