#include "core/date_picker_popup.h"
#include "core/gbk_text.h"
#include "runtime/picker_controls.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

using namespace pc;
using pc::test::WindowTest;

namespace {

class DatePickerTest : public WindowTest {
  protected:
    ui::Window* page = nullptr;

    void SetUp() override {
        WindowTest::SetUp();
        page = ui::Window::load("BillsPage");
        ASSERT_NE(page, nullptr);
        page->show();
        page->set_text("开始时间框", "2018-08-01 09:05:00");
    }

    ui::Window* open_at(int caret) {
        ui::set_caret_position(*page, "开始时间框", caret);
        return ui::caret_position(*page, "开始时间框") == caret ? open_date_picker(*page, "开始时间框")
                                                                : nullptr;
    }

    static void type(ui::Window& popup, int qt_key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(popup.control("时间高级表格"), &press);
    }
};

} // namespace

TEST_F(DatePickerTest, CaretChoosesThePopupAndField) {
    struct Case {
        int caret;
        const char* form;
        const char* label;
    } cases[] = {{10, "CalendarPopup", nullptr},
                 {11, "TimePickerPopup", "小时"},
                 {13, "TimePickerPopup", "小时"},
                 {14, "TimePickerPopup", "分钟"},
                 {19, "TimePickerPopup", "秒钟"}};
    for (const auto& c : cases) {
        ui::Window* popup = open_at(c.caret);
        ASSERT_NE(popup, nullptr) << c.caret;
        EXPECT_EQ(popup->widget()->objectName().toStdString(), c.form);
        EXPECT_TRUE(page->is_enabled("开始时间框"));
        QPoint below =
            page->control("开始时间框")->mapToGlobal(QPoint(0, page->control("开始时间框")->height()));
        EXPECT_EQ(popup->widget()->pos(), below);
        if (c.label != nullptr) {
            EXPECT_EQ(popup->text("透明标签1"), gbk(c.label));
        }
        popup->close();
    }
}

TEST_F(DatePickerTest, GridOffersTheFieldsValues) {
    ui::Window* popup = open_at(11);
    EXPECT_EQ(ui::grid_cell(*popup, "时间高级表格", 0, 0), "00");
    EXPECT_EQ(ui::grid_cell(*popup, "时间高级表格", 2, 3), "23");
    EXPECT_EQ(ui::grid_cell(*popup, "时间高级表格", 2, 4), "");
    popup->close();
    popup = open_at(14);
    EXPECT_EQ(ui::grid_cell(*popup, "时间高级表格", 5, 9), "59");
    QPointer<QWidget> widget = popup->widget();
    ui::click_grid_cell(*popup, "时间高级表格", 0, 7);
    EXPECT_EQ(page->text("开始时间框"), "2018-08-01 09:07:00");
    EXPECT_EQ(ui::caret_position(*page, "开始时间框"), 14);
    EXPECT_TRUE(closed(widget));
}

TEST_F(DatePickerTest, TypingAndKeysEditTheField) {
    ui::Window* popup = open_at(12);
    QPointer<QWidget> widget = popup->widget();
    type(*popup, Qt::Key_2, "2");
    EXPECT_EQ(page->text("开始时间框"), "2018-08-01 02:05:00");
    type(*popup, Qt::Key_3, "3");
    EXPECT_EQ(page->text("开始时间框"), "2018-08-01 23:05:00");
    type(*popup, Qt::Key_5, "5");
    EXPECT_EQ(page->text("开始时间框"), "2018-08-01 05:05:00");
    // Right moves to the minute field and refills the grid for it.
    type(*popup, Qt::Key_Right, "");
    EXPECT_EQ(ui::caret_position(*page, "开始时间框"), 14);
    EXPECT_EQ(popup->text("透明标签1"), gbk("分钟"));
    EXPECT_EQ(ui::grid_cell(*popup, "时间高级表格", 5, 9), "59");
    type(*popup, Qt::Key_Return, "\r");
    EXPECT_TRUE(closed(widget));
}

TEST_F(DatePickerTest, MinimumAndMaximumTime) {
    ui::Window* popup = open_at(15);
    popup->press("按钮2");
    EXPECT_EQ(page->text("开始时间框"), "2018-08-01 23:59:59");
    popup = open_at(15);
    popup->press("按钮1");
    EXPECT_EQ(page->text("开始时间框"), "2018-08-01 00:00:00");
}

TEST_F(DatePickerTest, CalendarPickKeepsTheTimeAndButtonsStep) {
    ui::Window* popup = open_at(3);
    EXPECT_EQ(ui::calendar_date(*popup, "月历").month, 8);
    popup->press("右年按钮1");
    EXPECT_EQ(ui::calendar_date(*popup, "月历").month, 9);
    popup->press("左年按钮");
    EXPECT_EQ(ui::calendar_date(*popup, "月历").year, 2017);
    EXPECT_EQ(page->text("开始时间框"), "2018-08-01 09:05:00"); // the buttons leave the box alone
    QPointer<QWidget> widget = popup->widget();
    ui::click_calendar_day(*popup, "月历", {2018, 2, 14});
    EXPECT_EQ(page->text("开始时间框"), "2018-02-14 09:05:00");
    EXPECT_TRUE(closed(widget));
}

TEST_F(DatePickerTest, PopupGoesWithItsBox) {
    ui::Window* popup = open_at(3);
    QPointer<QWidget> widget = popup->widget();
    delete page->widget();
    page = nullptr;
    for (int i = 0; i < 50 && !widget.isNull(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(widget.isNull());
}
