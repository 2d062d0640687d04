#pragma once
// What the date-time picker needs of the window layer: the caret of an edit box, a control's place on
// the screen, pop-up windows, named timers, a month calendar and a grid of cells.
#include <QPointer>
#include <functional>
#include <string>

class QWidget;

namespace pc::ui {

class Window;

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The start of an edit box's selection, in characters from 0; -1 when there is no such box.
int caret_position(const Window& window, const char* name);
void set_caret_position(Window& window, const char* name, int position);
ScreenRect control_screen_rect(const Window& window, const char* name);

// A control remembered by its widget: asking whether it still exists costs no search of the window,
// so a timer may ask every millisecond.
class ControlRef {
  public:
    ControlRef() = default;
    ControlRef(const Window& window, const char* name);
    bool exists() const { return !widget_.isNull(); }

  private:
    QPointer<QWidget> widget_;
};

// Makes the window a frameless pop-up that closes (and so is destroyed) when the user clicks or
// switches elsewhere. A press that closes it goes on to the control under the mouse, so that one
// click on another control (or on the box that opened it) acts at once.
void make_popup(Window& window);
void move_window(Window& window, int left, int top);

// Timers owned by a window, named as its invisible timer controls. A timer is bound stopped; a
// period of 0 stops it again.
void bind_timer(Window& owner, const char* name, std::function<void()> tick);
void set_timer_period(Window& owner, const char* name, int milliseconds);

// The selected date of a month calendar.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
// Gives a month calendar its title (the shown year over the shown month, between the window's own
// year and month buttons) and fits its week rows into the visible part of its window.
void prepare_calendar(Window& window, const char* name);
CalendarDate calendar_date(const Window& window, const char* name);
// Selects the date without a date-change notification, as setting it from code does.
void set_calendar_date(Window& window, const char* name, CalendarDate date);
// A left-button press on the calendar's days or their header. This calendar selects the pressed day
// when the button is released, where the console's design has the press select it; so the press is
// reported with its release, just before the calendar selects the day, and what the handlers see
// follows the design: the press, then the date change.
void on_calendar_left_press(Window& window, const char* name, std::function<void()> handler);
// The user changed the selected date (by mouse or key).
void on_calendar_date_changed(Window& window, const char* name, std::function<void()> handler);

// Grids of text cells (rows and columns from 0).
// Back to the empty grid of the form: its rows and columns, no cell texts, no current cell.
void grid_clear(Window& window, const char* name);
int grid_row_count(const Window& window, const char* name);
int grid_column_count(const Window& window, const char* name);
void grid_set_cell(Window& window, const char* name, int row, int column, const std::string& text);
std::string grid_cell(const Window& window, const char* name, int row, int column);
// Runs `handler` with the picked cell's text when the user clicks a cell.
void on_grid_cell_picked(Window& window, const char* name, std::function<void(const std::string&)> handler);

} // namespace pc::ui
