#include "console/date_picker_popup.h"
#include "form/FlowStatsPage.h"
#include "form/TimePickerPopup.h"
#include "ui_fixture.h"
#include "window_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>
#include <QTableWidget>
#include <functional>

using namespace pc;
using pc::test::WindowTest;

namespace {

constexpr const char* end_box = form::FlowStatsPage::结束时间框1;

// The flow statistics page, where the control after the end box is the check box that has the next
// run rewrite stored fees.
class DatePickerFocusTest : public WindowTest {
  protected:
    ui::Window* page = nullptr;

    void SetUp() override {
        WindowTest::SetUp();
        page = ui::Window::load(form::FlowStatsPage::FlowStatsPage);
        ASSERT_NE(page, nullptr);
        bind_date_boxes(*page, {form::FlowStatsPage::开始时间框1, form::FlowStatsPage::结束时间框1});
        page->show();
        page->widget()->activateWindow();
        pc::test::settle();
        page->set_text(end_box, "2018-08-01 09:05:00");
    }

    QWidget* box() const { return page->control(end_box); }

    // A click on a control of the popup, whose press may already close it.
    static void click(QWidget* target, QPoint at) {
        QPointer<QWidget> alive = target;
        pc::test::left_button(target, at, true);
        if (!alive.isNull()) {
            pc::test::left_button(target, at, false);
        }
    }

    // The cell showing `text` of the popup's calendar (a day) or grid, in the popup's coordinates.
    static QPoint cell_showing(QWidget* popup, const QString& text) {
        QAbstractItemView* view = popup->findChild<QTableWidget*>();
        if (auto* calendar = popup->findChild<QCalendarWidget*>()) {
            view = calendar->findChild<QAbstractItemView*>();
        }
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                const QModelIndex index = view->model()->index(row, column);
                if (index.data().toString() == text) {
                    return view->viewport()->mapTo(popup, view->visualRect(index).center());
                }
            }
        }
        return {-1, -1};
    }
};

} // namespace

// However the picker closes, the keyboard is the box's again: a space typed next goes into the box
// and never ticks "更新手续费".
TEST_F(DatePickerFocusTest, ClosingThePickerGivesTheKeyboardBackToItsBox) {
    struct Case {
        const char* how;
        bool time_part; // opened on the time part (the grid) or the date part (the calendar)
        std::function<void(QWidget* popup)> close;
    };
    const Case cases[] = {
        {"a day picked", false, [](QWidget* p) { click(p, cell_showing(p, "14")); }},
        {"a grid cell picked", true, [](QWidget* p) { click(p, cell_showing(p, "07")); }},
        {"最大时间", true,
         [](QWidget* p) {
             QWidget* button = p->findChild<QWidget*>(form::TimePickerPopup::按钮2);
             click(button, button->rect().center());
         }},
        {"Enter in the grid", true, [](QWidget* p) { pc::test::key_click(p, Qt::Key_Return); }},
        {"Escape in the calendar", false, [](QWidget* p) { pc::test::key_click(p, Qt::Key_Escape); }},
        {"Escape in the grid", true, [](QWidget* p) { pc::test::key_click(p, Qt::Key_Escape); }},
        {"a click beside the controls", false,
         [this](QWidget*) { pc::test::left_click(page->widget(), QPoint(5, 5)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(pc::test::run_until([&] { return QApplication::activePopupWidget() == nullptr; }));
        page->set_checked(form::FlowStatsPage::统计手续费, false);
        pc::test::left_click(box(), c.time_part ? QPoint(box()->width() - 4, box()->height() / 2)
                                                : QPoint(3, box()->height() / 2));
        QPointer<QWidget> popup = QApplication::activePopupWidget();
        ASSERT_FALSE(popup.isNull());
        c.close(popup);
        EXPECT_TRUE(pc::test::run_until([&] { return popup.isNull(); }));
        EXPECT_EQ(QApplication::focusWidget(), box());
        pc::test::key_click(page->widget(), Qt::Key_Space, QStringLiteral(" "));
        EXPECT_FALSE(page->is_checked(form::FlowStatsPage::统计手续费));
        EXPECT_NE(page->text(end_box).find(' ', 11), std::string::npos) << page->text(end_box);
    }
}
