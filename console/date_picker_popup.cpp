#include "console/date_picker_popup.h"

#include "core/date_picker.h"
#include "core/gbk_text.h"
#include "core/time_text.h"
#include "form/CalendarPopup.h"
#include "form/TimePickerPopup.h"
#include "runtime/picker_controls.h"
#include "runtime/window.h"

#include <QPointer>

namespace pc {
namespace {

// The box a popup edits; kept after the popup has gone and replaced by the next one.
struct PickerTarget {
    QPointer<ui::Window> window;
    std::string control;
    ui::ControlRef box; // its widget, so the watch timers ask without a search

    bool exists() const { return !window.isNull() && box.exists(); }
};

PickerTarget& calendar_target() {
    static PickerTarget target;
    return target;
}

PickerTarget& time_picker_target() {
    static PickerTarget target;
    return target;
}

// 1 after a left press on the month calendar, else 0.
int& calendar_clicked() {
    static int clicked = 0;
    return clicked;
}

// The month calendar's date-change notifications since the flags were last cleared.
int& calendar_click_count() {
    static int count = 0;
    return count;
}

constexpr const char* calendar = form::CalendarPopup::月历;
constexpr const char* click_timer = "左键时钟";
constexpr const char* calendar_watch = "时钟1";
constexpr const char* grid = form::TimePickerPopup::时间高级表格;
constexpr const char* time_picker_watch = "时间窗口时钟";
constexpr int watch_period_ms = 1;
constexpr int click_period_ms = 50;

// The watch: closes the popup once its box has gone with its window.
void bind_watch(ui::Window& popup, const char* timer, const PickerTarget& target) {
    ui::Window* p = &popup;
    ui::bind_timer(popup, timer, [p, &target] {
        if (!target.exists()) {
            p->close();
        }
    });
}

ui::CalendarDate calendar_date_of(DateTime value) {
    std::optional<DateTimeFields> f = break_date_time(value);
    return f ? ui::CalendarDate{f->year, f->month, f->day} : ui::CalendarDate{};
}

void init_calendar_popup(ui::Window& popup, const PickerTarget& box) {
    calendar_target() = box;
    ui::set_timer_period(popup, calendar_watch, watch_period_ms);
    ui::set_calendar_date(popup, calendar, calendar_date_of(to_time(box.window->text(box.control.c_str()))));
}

// The picked day with the box's own time of day.
void pick_calendar_day(ui::Window& popup) {
    const PickerTarget& box = calendar_target();
    if (box.exists()) {
        const ui::CalendarDate d = ui::calendar_date(popup, calendar);
        const std::string current = box.window->text(box.control.c_str());
        box.window->set_text(
            box.control.c_str(),
            format_picker_time(make_date_time(d.year, d.month, d.day), true, picker_date_only) + " " +
                format_picker_time(to_time(current), true, picker_time_only));
    }
    popup.close();
}

// A press that changed the date at most once picks the day; a press the calendar turned into two
// or more date changes (a page turned under the mouse, say) is no pick.
void calendar_click_tick(ui::Window& popup) {
    if (calendar_clicked() == 1 && calendar_click_count() < 2) {
        ui::set_timer_period(popup, click_timer, 0);
        pick_calendar_day(popup);
        return;
    }
    calendar_clicked() = 0;
    calendar_click_count() = 0;
}

void step_calendar(ui::Window& popup, int months) {
    const ui::CalendarDate d = ui::calendar_date(popup, calendar);
    ui::set_calendar_date(popup, calendar,
                          calendar_date_of(add_months(make_date_time(d.year, d.month, d.day), months)));
}

void bind_calendar_popup(ui::Window& popup) {
    ui::Window* p = &popup;
    calendar_clicked() = 0;
    calendar_click_count() = 0;
    ui::prepare_calendar(popup, calendar);
    ui::bind_timer(popup, click_timer, [p] { calendar_click_tick(*p); });
    bind_watch(popup, calendar_watch, calendar_target());
    ui::on_calendar_left_press(popup, calendar, [p] {
        calendar_clicked() = 1;
        ui::set_timer_period(*p, click_timer, click_period_ms);
    });
    ui::on_calendar_date_changed(popup, calendar, [p] {
        ++calendar_click_count();
        ui::set_timer_period(*p, click_timer, click_period_ms);
    });
    popup.on_clicked(form::CalendarPopup::左年按钮, [p] { step_calendar(*p, -12); });
    popup.on_clicked(form::CalendarPopup::右年按钮, [p] { step_calendar(*p, 12); });
    popup.on_clicked(form::CalendarPopup::左年按钮1, [p] { step_calendar(*p, -1); });
    popup.on_clicked(form::CalendarPopup::右年按钮1, [p] { step_calendar(*p, 1); });
}

TimeField caret_field(const PickerTarget& box) {
    return box.exists() ? time_field_at(ui::caret_position(*box.window, box.control.c_str()))
                        : TimeField::none;
}

void init_time_picker_popup(ui::Window& popup, const PickerTarget& box) {
    time_picker_target() = box;
    ui::grid_clear(popup, grid);
    const TimeFieldInfo info = time_field_info(caret_field(box));
    if (info.count == 0) {
        return;
    }
    popup.set_text(form::TimePickerPopup::透明标签1, gbk(info.label));
    const int columns = ui::grid_column_count(popup, grid);
    const int cells = columns * ui::grid_row_count(popup, grid);
    for (int value = 0; value < info.count && value < cells; ++value) {
        const std::string text = (value < 10 ? "0" : "") + std::to_string(value);
        ui::grid_set_cell(popup, grid, value / columns, value % columns, text);
    }
}

// Writes a new text for the caret's field and puts the caret at the field's start; with the caret
// in no field the text goes back unchanged.
void write_field(const PickerTarget& box, const std::string& text, TimeField field) {
    box.window->set_text(box.control.c_str(), text);
    const TimeFieldInfo info = time_field_info(field);
    if (info.count != 0) {
        ui::set_caret_position(*box.window, box.control.c_str(), info.start);
    }
}

void pick_grid_cell(ui::Window& popup, const std::string& cell) {
    const PickerTarget& box = time_picker_target();
    if (!cell.empty() && box.exists()) {
        const TimeField field = caret_field(box);
        write_field(box, replace_time_field(box.window->text(box.control.c_str()), field, cell), field);
    }
    popup.close();
}

void type_into_field(char typed) {
    const PickerTarget& box = time_picker_target();
    if (!box.exists()) {
        return;
    }
    const TimeField field = caret_field(box);
    const std::string text = box.window->text(box.control.c_str());
    write_field(box,
                field == TimeField::date || field == TimeField::none
                    ? text
                    : replace_time_field(text, field, type_time_digit(text, field, typed)),
                field);
}

void time_picker_key(ui::Window& popup, int key) {
    constexpr int backspace = 8, enter = 13, del = 46, left = 37, right = 39;
    PickerTarget box = time_picker_target();
    if (key == backspace || key == enter || key == del) {
        popup.close();
        return;
    }
    if ((key != left && key != right) || !box.exists()) {
        return;
    }
    const TimeField field = caret_field(box);
    int caret = -1;
    if (key == left) {
        caret = field == TimeField::second ? 14 : field == TimeField::minute ? 11 : -1;
    } else {
        caret = field == TimeField::hour ? 14 : field == TimeField::minute ? 17 : -1;
    }
    if (caret >= 0) {
        ui::set_caret_position(*box.window, box.control.c_str(), caret);
    }
    init_time_picker_popup(popup, box);
}

void set_extreme(ui::Window& popup, bool maximum) {
    const PickerTarget& box = time_picker_target();
    if (box.exists()) {
        box.window->set_text(box.control.c_str(),
                             set_time_extreme(box.window->text(box.control.c_str()), maximum));
    }
    popup.close();
}

void bind_time_picker_popup(ui::Window& popup) {
    ui::Window* p = &popup;
    ui::on_grid_cell_picked(popup, grid, [p](const std::string& cell) { pick_grid_cell(*p, cell); });
    // No control of the form takes the focus, so every key and character comes to the window, and
    // the grid's own keys never move its highlight.
    popup.on_key(form::TimePickerPopup::TimePickerPopup, [p](int key) { time_picker_key(*p, key); });
    popup.on_char(form::TimePickerPopup::TimePickerPopup, [](char typed) { type_into_field(typed); });
    popup.on_clicked(form::TimePickerPopup::按钮1, [p] { set_extreme(*p, false); });
    popup.on_clicked(form::TimePickerPopup::按钮2, [p] { set_extreme(*p, true); });
    bind_watch(popup, time_picker_watch, time_picker_target());
    ui::set_timer_period(popup, time_picker_watch, watch_period_ms);
}

} // namespace

ui::Window* open_date_picker(ui::Window& window, const char* control) {
    const int caret = ui::caret_position(window, control);
    const ui::ScreenRect box = ui::control_screen_rect(window, control);
    window.set_enabled(control, false);
    const PickerTarget target{&window, control, ui::ControlRef(window, control)};
    ui::Window* popup = nullptr;
    if (caret < 11) {
        popup = ui::Window::load(form::CalendarPopup::CalendarPopup);
        if (popup != nullptr) {
            bind_calendar_popup(*popup);
            init_calendar_popup(*popup, target);
        }
    } else {
        popup = ui::Window::load(form::TimePickerPopup::TimePickerPopup);
        if (popup != nullptr) {
            init_time_picker_popup(*popup, target);
            bind_time_picker_popup(*popup);
        }
    }
    if (popup != nullptr) {
        ui::make_popup(*popup);
        ui::move_window(*popup, box.left, box.top + box.height);
        popup->show();
    }
    window.set_enabled(control, true);
    // Disabling the box moved its window's focus on to the next control; it goes back to the box, so
    // that when the popup closes (a pick, Escape, a click elsewhere) the keyboard is the box's again and
    // a key typed next cannot tick or press whatever follows the box.
    window.set_focus(control);
    return popup;
}

void bind_date_boxes(ui::Window& window, std::initializer_list<const char*> boxes) {
    ui::Window* w = &window;
    for (const char* box : boxes) {
        window.on_left_release(box, [w, box] { open_date_picker(*w, box); });
    }
}

} // namespace pc
