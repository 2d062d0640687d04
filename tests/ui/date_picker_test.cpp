/*
 * Drives the bills page's date and time pickers with simulated clicks and keys, and checks what
 * they show and what they write back. Every test starts from DatePickerTest::SetUp, which binds
 * both time boxes to the pickers and fills them with known times. Each expected text and caret
 * below is therefore counted against "2018-08-01 09:05:00" (start box) or "2018-09-30 18:30:45"
 * (end box). open_at sets the caret and asks for a popup, and the caret decides whether a calendar
 * or a time grid opens and which time field it edits. A popup's closing is checked through
 * QPointer, which becomes null once the widget is destroyed.
 */
#include "console/date_picker_popup.h"
#include "core/gbk_text.h"
#include "form/BillsPage.h"
#include "form/CalendarPopup.h"
#include "form/TimePickerPopup.h"
#include "runtime/picker_controls.h"
#include "ui_fixture.h"
#include "window_input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <algorithm>

using namespace pc;
using pc::test::WindowTest;

namespace {

// Both grid lookups below find the time popup's table by this one name, whichever popup instance
// is open.
constexpr const char* grid_name = form::TimePickerPopup::时间高级表格;

class DatePickerTest : public WindowTest {
  protected:
    // The fixture owns this across the test. PopupGoesWithItsBox deletes its widget and sets it
    // back to null, so that test has to reload the page itself.
    ui::Window* page = nullptr;

    // The texts are set after binding and showing, so they are the values the pickers read. The
    // start box's text has 19 characters: the date at positions 0 to 9, a space at 10 and the time
    // from 11.
    void SetUp() override {
        WindowTest::SetUp();
        page = ui::Window::load(form::BillsPage::BillsPage);
        ASSERT_NE(page, nullptr);
        bind_date_boxes(*page, {form::BillsPage::开始时间框, form::BillsPage::结束时间框});
        page->show();
        page->set_text(form::BillsPage::开始时间框, "2018-08-01 09:05:00");
        page->set_text(form::BillsPage::结束时间框, "2018-09-30 18:30:45");
    }

    QWidget* box(const char* name) const { return page->control(name); }

    // A press at the box's left edge leaves the caret before the date; at its right end, after the
    // second (the text is shorter than the box).
    static QPoint date_end(QWidget* w) { return {3, w->height() / 2}; }
    static QPoint time_end(QWidget* w) { return {w->width() - 4, w->height() / 2}; }

    // Closed as a pick would close it, with what the window system does about it done too.
    static void close_popup(ui::Window* popup) {
        popup->close();
        pc::test::settle();
    }

    // Opens the popup as a release with the caret at `caret` does; laid out, as the user sees it.
    ui::Window* open_at(int caret) {
        // If the box does not take the caret where asked, null is returned instead of a popup for
        // some other field, and callers ASSERT on it.
        ui::set_caret_position(*page, form::BillsPage::开始时间框, caret);
        if (ui::caret_position(*page, form::BillsPage::开始时间框) != caret) {
            return nullptr;
        }
        // Which popup opens, and for which field, depends only on the caret set above;
        // CaretChoosesThePopupAndField lists the mapping.
        ui::Window* popup = open_date_picker(*page, form::BillsPage::开始时间框);
        pc::test::settle();
        return popup;
    }

    static QTableWidget* grid_of(ui::Window& popup) {
        return qobject_cast<QTableWidget*>(popup.control(grid_name));
    }

    // The search is by object name among all descendants, so callers pass the popup's own widget
    // rather than the Window.
    static QCalendarWidget* calendar_of(QWidget* popup) {
        return popup->findChild<QCalendarWidget*>(form::CalendarPopup::月历);
    }

    // The cell of the shown month's day `day` in the calendar's table, in the popup's coordinates.
    static QPoint day_cell(QWidget* popup, int day) {
        // Row 0 of the day table holds the weekday names, so the search starts at row 1. The first
        // cell found, scanning row by row, whose number equals `day` is returned; {-1, -1} means
        // no such cell exists.
        auto* days = calendar_of(popup)->findChild<QAbstractItemView*>();
        for (int row = 1; row < days->model()->rowCount(); ++row) {
            for (int column = 0; column < days->model()->columnCount(); ++column) {
                const QModelIndex index = days->model()->index(row, column);
                if (index.data().toInt() == day) {
                    // visualRect is in viewport coordinates, so the point is mapped from the
                    // viewport and not from the view.
                    return days->viewport()->mapTo(popup, days->visualRect(index).center());
                }
            }
        }
        return {-1, -1};
    }
};

} // namespace

// Carets are counted on "2018-08-01 09:05:00". Position 10 is just after the date and still gives
// the calendar; 11 and 13 are the two ends of "09"; 14 is the start of "05"; 19 is the end of the
// text, in the seconds. A null label marks the calendar, which has no field label to check.
TEST_F(DatePickerTest, CaretChoosesThePopupAndField) {
    struct Case {
        int caret;
        const char* form;
        const char* label;
    } cases[] = {{10, form::CalendarPopup::CalendarPopup, nullptr},
                 {11, form::TimePickerPopup::TimePickerPopup, "小时"},
                 {13, form::TimePickerPopup::TimePickerPopup, "小时"},
                 {14, form::TimePickerPopup::TimePickerPopup, "分钟"},
                 {19, form::TimePickerPopup::TimePickerPopup, "秒钟"}};
    for (const auto& c : cases) {
        ui::Window* popup = open_at(c.caret);
        ASSERT_NE(popup, nullptr) << c.caret;
        EXPECT_EQ(popup->widget()->objectName().toStdString(), c.form);
        EXPECT_TRUE(page->is_enabled(form::BillsPage::开始时间框));
        // The popup's top-left corner must sit at the box's bottom-left corner, in global
        // coordinates.
        QPoint below = box(form::BillsPage::开始时间框)
                           ->mapToGlobal(QPoint(0, box(form::BillsPage::开始时间框)->height()));
        EXPECT_EQ(popup->widget()->pos(), below);
        if (c.label != nullptr) {
            EXPECT_EQ(popup->text(form::TimePickerPopup::透明标签1), gbk(c.label));
        }
        close_popup(popup);
    }
}

// Each case has a first click that opens a popup, then a press and a release on a box. The press
// must close the first popup before the release opens the next one, either on the same box at the
// other end of its text or on the other box. date_end leads to the calendar and time_end to the
// time grid.
TEST_F(DatePickerTest, AClickOnABoxWhileAPopupIsOpenOpensAFreshOneAtOnce) {
    struct Case {
        const char* first;
        QPoint (*first_at)(QWidget*);
        const char* second;
        QPoint (*second_at)(QWidget*);
        const char* form;
    } cases[] = {
        {form::BillsPage::开始时间框, time_end, form::BillsPage::开始时间框, date_end,
         form::CalendarPopup::CalendarPopup},
        {form::BillsPage::开始时间框, date_end, form::BillsPage::开始时间框, time_end,
         form::TimePickerPopup::TimePickerPopup},
        {form::BillsPage::开始时间框, date_end, form::BillsPage::结束时间框, date_end,
         form::CalendarPopup::CalendarPopup},
        {form::BillsPage::结束时间框, time_end, form::BillsPage::开始时间框, time_end,
         form::TimePickerPopup::TimePickerPopup},
    };
    for (const auto& c : cases) {
        pc::test::left_click(box(c.first), c.first_at(box(c.first)));
        QPointer<QWidget> first = QApplication::activePopupWidget();
        ASSERT_FALSE(first.isNull()) << c.first;

        QWidget* second = box(c.second);
        // Press and release are sent separately so the state between them can be checked.
        pc::test::left_button(second, c.second_at(second), true);
        EXPECT_TRUE(first.isNull()) << "the press closes the open popup";
        pc::test::left_button(second, c.second_at(second), false);
        QWidget* fresh = QApplication::activePopupWidget();
        ASSERT_NE(fresh, nullptr) << "the release opens a fresh one";
        EXPECT_EQ(fresh->objectName().toStdString(), c.form);
        EXPECT_EQ(fresh->pos(), second->mapToGlobal(QPoint(0, second->height())));
        fresh->close();
        pc::test::settle();
    }
}

TEST_F(DatePickerTest, AClickElsewhereClosesThePopupAndStillActs) {
    pc::test::left_click(box(form::BillsPage::开始时间框), date_end(box(form::BillsPage::开始时间框)));
    QPointer<QWidget> popup = QApplication::activePopupWidget();
    ASSERT_FALSE(popup.isNull());
    // The press on the other box puts its caret where the user pressed.
    ui::set_caret_position(*page, form::BillsPage::结束时间框, 5);
    pc::test::left_button(box(form::BillsPage::结束时间框), time_end(box(form::BillsPage::结束时间框)), true);
    EXPECT_TRUE(popup.isNull());
    // The end box holds "2018-09-30 18:30:45", and time_end lands at its end, 19. The caret was
    // set to 5 just before, which shows that it was the press that moved it.
    EXPECT_EQ(ui::caret_position(*page, form::BillsPage::结束时间框), 19);
    pc::test::left_button(box(form::BillsPage::结束时间框), time_end(box(form::BillsPage::结束时间框)),
                          false);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // The release then opens the time popup on the seconds, just as caret 19 does.
    EXPECT_EQ(QApplication::activePopupWidget()->findChild<QLabel*>(form::TimePickerPopup::透明标签1)->text(),
              "秒钟");
}

// Caret 11 gives the hour grid, filled row by row with ten values to a row. So row 2, column 3
// holds 23 and the next cell is empty. Caret 14 gives the minutes, whose last value 59 sits at row
// 5, column 9.
TEST_F(DatePickerTest, GridOffersTheFieldsValuesAndAPickWritesOne) {
    ui::Window* popup = open_at(11);
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 0, 0), "00");
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 2, 3), "23");
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 2, 4), "");
    close_popup(popup);
    popup = open_at(14);
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 5, 9), "59");
    QPointer<QWidget> widget = popup->widget();
    QTableWidget* g = grid_of(*popup);
    // Picking 07 among the minutes replaces only the minute field, so 09:05:00 becomes 09:07:00
    // and the caret stays at the start of the minutes.
    pc::test::left_click(g->viewport(), g->visualRect(g->model()->index(0, 7)).center());
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-08-01 09:07:00");
    EXPECT_EQ(ui::caret_position(*page, form::BillsPage::开始时间框), 14);
    EXPECT_TRUE(closed(widget));

    // An empty cell only closes the popup.
    popup = open_at(11);
    widget = popup->widget();
    g = grid_of(*popup);
    // Row 4 of the hour grid lies past 23 and holds no value, so the text keeps the 07 written
    // above.
    pc::test::left_click(g->viewport(), g->visualRect(g->model()->index(4, 0)).center());
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-08-01 09:07:00");
    EXPECT_TRUE(closed(widget));
}

// Digits combine while the value stays in range: 2 gives 02, then 3 makes 23, then 5 would make 35
// and leaves 5. Right steps the caret from hours (11) to minutes (14) to seconds (17) and stops
// there; Left steps back. After every key the grid must have no current cell and no selection.
TEST_F(DatePickerTest, KeysAndCharactersActInTheWholeWindowAndLeaveTheGridsHighlight) {
    ui::Window* popup = open_at(12);
    QWidget* window = popup->widget();
    QPointer<QWidget> widget = window;
    QTableWidget* g = grid_of(*popup);
    struct Step {
        int key;
        const char* text;
        const char* box;
        int caret;
        const char* label;
    } steps[] = {
        {Qt::Key_2, "2", "2018-08-01 02:05:00", 11, "小时"},
        {Qt::Key_3, "3", "2018-08-01 23:05:00", 11, "小时"},
        {Qt::Key_5, "5", "2018-08-01 05:05:00", 11, "小时"}, // 35 is too high: 5 remains
        {Qt::Key_A, "a", "2018-08-01 05:05:00", 11, "小时"}, // a letter leaves the value
        {Qt::Key_Down, "", "2018-08-01 05:05:00", 11, "小时"},
        {Qt::Key_Right, "", "2018-08-01 05:05:00", 14, "分钟"},
        {Qt::Key_Right, "", "2018-08-01 05:05:00", 17, "秒钟"},
        {Qt::Key_Right, "", "2018-08-01 05:05:00", 17, "秒钟"},
        {Qt::Key_4, "4", "2018-08-01 05:05:04", 17, "秒钟"},
        {Qt::Key_Left, "", "2018-08-01 05:05:04", 14, "分钟"},
        {Qt::Key_Left, "", "2018-08-01 05:05:04", 11, "小时"},
    };
    for (const auto& s : steps) {
        pc::test::key_click(window, s.key, QString::fromLatin1(s.text));
        // A key that closed the popup would null the pointer, and the ASSERT stops the loop there
        // because the later checks read the popup.
        ASSERT_FALSE(widget.isNull()) << s.key;
        EXPECT_EQ(page->text(form::BillsPage::开始时间框), s.box) << s.key;
        EXPECT_EQ(ui::caret_position(*page, form::BillsPage::开始时间框), s.caret) << s.key;
        EXPECT_EQ(popup->text(form::TimePickerPopup::透明标签1), gbk(s.label)) << s.key;
        EXPECT_FALSE(g->currentIndex().isValid()) << "the grid's highlight moved at key " << s.key;
        EXPECT_TRUE(g->selectedItems().isEmpty()) << s.key;
    }
    // Back at the hours from the seconds: the values beyond 23 are gone.
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 2, 3), "23");
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 2, 4), "");
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 5, 9), "");

    // Each of these keys closes the popup, so a fresh one is opened before every key.
    for (int key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete}) {
        popup = open_at(12);
        widget = popup->widget();
        pc::test::key_click(popup->widget(), key);
        EXPECT_TRUE(widget.isNull()) << key;
    }
}

// Caret 15 is inside the minutes, so Left moves to the hours and refills the grid. The current
// cell set beforehand must not survive, the grid keeps its 6 by 10 shape, and cell 3,4 (which
// would hold 34) is left empty.
TEST_F(DatePickerTest, RefillingTheGridStartsFromItsEmptyForm) {
    ui::Window* popup = open_at(15);
    QTableWidget* g = grid_of(*popup);
    g->setCurrentCell(3, 4);
    pc::test::key_click(popup->widget(), Qt::Key_Left);
    EXPECT_EQ(g->rowCount(), 6);
    EXPECT_EQ(g->columnCount(), 10);
    EXPECT_FALSE(g->currentIndex().isValid());
    EXPECT_TRUE(g->selectedItems().isEmpty());
    EXPECT_EQ(ui::grid_cell(*popup, grid_name, 3, 4), "");
}

TEST_F(DatePickerTest, MinimumAndMaximumTime) {
    ui::Window* popup = open_at(15);
    // The caret is in the minutes, yet these two buttons set the whole time, to 23:59:59 and to
    // 00:00:00, and leave the date as it was.
    popup->press(form::TimePickerPopup::按钮2);
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-08-01 23:59:59");
    popup = open_at(15);
    popup->press(form::TimePickerPopup::按钮1);
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-08-01 00:00:00");
}

// Caret 3 lies inside the date, so the calendar opens. Its own navigation bar is hidden, and four
// icon-only buttons of 15 by 15 stand in for it, none of them allowed to overlap the day cells.
TEST_F(DatePickerTest, CalendarShowsItsOwnArrowsOverATitleAndEveryWeek) {
    ui::Window* popup = open_at(3);
    QWidget* window = popup->widget();
    QCalendarWidget* c = calendar_of(window);
    EXPECT_FALSE(c->isNavigationBarVisible());
    auto* days = c->findChild<QAbstractItemView*>();
    // The day viewport is mapped into the popup's coordinates so it can be compared with each
    // button's geometry.
    const QRect days_area(days->viewport()->mapTo(window, QPoint(0, 0)), days->viewport()->size());
    for (const char* name : {form::CalendarPopup::左年按钮, form::CalendarPopup::右年按钮,
                             form::CalendarPopup::左年按钮1, form::CalendarPopup::右年按钮1}) {
        auto* button = qobject_cast<QAbstractButton*>(popup->control(name));
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->iconSize(), QSize(15, 15)) << name;
        EXPECT_TRUE(button->text().isEmpty()) << name;
        EXPECT_FALSE(button->geometry().intersects(days_area)) << name << " covers the days";
    }
    // The day names and six weeks, each wholly inside the window.
    ASSERT_EQ(days->model()->rowCount(), 7);
    for (int row = 0; row < 7; ++row) {
        const QModelIndex first = days->model()->index(row, 0);
        const QModelIndex last = days->model()->index(row, days->model()->columnCount() - 1);
        const QRect cells = days->visualRect(first).united(days->visualRect(last));
        EXPECT_TRUE(
            window->rect().contains(QRect(days->viewport()->mapTo(window, cells.topLeft()), cells.size())))
            << "row " << row;
    }
    // The title follows the shown page.
    const QList<QLabel*> title = c->findChildren<QLabel*>();
    auto shows = [&title](const QString& text) {
        return std::any_of(title.begin(), title.end(),
                           [&](QLabel* l) { return l->isVisible() && l->text() == text; });
    };
    EXPECT_TRUE(shows("2018"));
    popup->press(form::CalendarPopup::左年按钮);
    EXPECT_TRUE(shows("2017"));
    EXPECT_TRUE(shows(c->locale().standaloneMonthName(8)));
}

TEST_F(DatePickerTest, ADayPressedPicksItAndKeepsTheTime) {
    ui::Window* popup = open_at(3);
    QPointer<QWidget> window = popup->widget();
    // Six presses take the shown month from 8 to 2, so each press of 左年按钮1 goes back one month,
    // and the box's text stays unchanged.
    for (int i = 0; i < 6; ++i) {
        popup->press(form::CalendarPopup::左年按钮1);
    }
    EXPECT_EQ(ui::calendar_date(*popup, form::CalendarPopup::月历).month, 2);
    // The buttons leave the box alone.
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-08-01 09:05:00");
    const QPoint day = day_cell(window, 14);
    ASSERT_NE(day, QPoint(-1, -1));
    pc::test::left_click(window, day);
    // run_until waits for the close, which may come only after the click's own events have been
    // handled.
    EXPECT_TRUE(pc::test::run_until([&] { return window.isNull(); }));
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-02-14 09:05:00");
}

// While the button is held, the window must stay open through the short wait and the box must stay
// unchanged. Only the release on the same cell picks 14 August.
TEST_F(DatePickerTest, AHeldPressPicksTheDayOnlyWhenReleased) {
    ui::Window* popup = open_at(3);
    QPointer<QWidget> window = popup->widget();
    pc::test::left_button(window, day_cell(window, 14), true);
    EXPECT_FALSE(pc::test::run_until([&] { return window.isNull(); }, 200));
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-08-01 09:05:00");
    pc::test::left_button(window, day_cell(window, 14), false);
    EXPECT_TRUE(pc::test::run_until([&] { return window.isNull(); }));
    EXPECT_EQ(page->text(form::BillsPage::开始时间框), "2018-08-14 09:05:00");
}

// For caret 3 (the calendar) and caret 15 (the time grid), deleting the page's widget must also
// destroy the open popup. page is set to null after the delete so that the next round reloads the
// page first.
TEST_F(DatePickerTest, PopupGoesWithItsBox) {
    for (int caret : {3, 15}) {
        if (page == nullptr) {
            page = ui::Window::load(form::BillsPage::BillsPage);
            page->show();
            page->set_text(form::BillsPage::开始时间框, "2018-08-01 09:05:00");
        }
        ui::Window* popup = open_at(caret);
        ASSERT_NE(popup, nullptr);
        QPointer<QWidget> widget = popup->widget();
        delete page->widget();
        page = nullptr;
        EXPECT_TRUE(pc::test::run_until([&] { return widget.isNull(); })) << caret;
    }
}
