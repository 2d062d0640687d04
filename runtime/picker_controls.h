#pragma once
// What the date-time picker needs of the window layer: the caret of an edit box, a control's place on
// the screen, pop-up windows, a month calendar and a grid of cells.
#include <functional>
#include <string>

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

// Makes the window a frameless pop-up that closes (and so is destroyed) when the user clicks or
// switches elsewhere.
void make_popup(Window& window);
// Runs `tick` every `milliseconds` while `owner` lives.
void run_every(Window& owner, int milliseconds, std::function<void()> tick);
void move_window(Window& window, int left, int top);

// The selected date of a month calendar.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
CalendarDate calendar_date(const Window& window, const char* name);
void set_calendar_date(Window& window, const char* name, CalendarDate date);
// Runs `handler` when the user picks a day with the mouse.
void on_calendar_day_clicked(Window& window, const char* name, std::function<void()> handler);
// Picks the day as a click on it would (for tests).
void click_calendar_day(Window& window, const char* name, CalendarDate date);

// Grids of text cells (rows and columns from 0).
void grid_clear(Window& window, const char* name);
int grid_row_count(const Window& window, const char* name);
int grid_column_count(const Window& window, const char* name);
void grid_set_cell(Window& window, const char* name, int row, int column, const std::string& text);
std::string grid_cell(const Window& window, const char* name, int row, int column);
// Runs `handler` with the picked cell's text when the user clicks a cell.
void on_grid_cell_picked(Window& window, const char* name, std::function<void(const std::string&)> handler);
// Picks a cell as a click on it would (for tests).
void click_grid_cell(Window& window, const char* name, int row, int column);

} // namespace pc::ui
