/*
 * Opens the main window and, for each page that has a pair of date boxes, brings that page up and
 * left-clicks near each box's left edge. The checks are that a CalendarPopup opens as the active
 * popup, directly under the box, with its 月历 calendar on the date written in the box.
 */
#include "app/console_windows.h"
#include "core/date_time.h"
#include "form/BillsPage.h"
#include "form/CalendarPopup.h"
#include "form/CouponStatsPage.h"
#include "form/FlowStatsPage.h"
#include "form/MainWindow.h"
#include "ui_fixture.h"
#include "window_input.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>

using namespace pc;

namespace {

class DateBoxesTest : public pc::test::MainWindowFixture {
  protected:
    // The main window is shown and the event queue settled, so its controls have real geometry
    // before any click is sent.
    void SetUp() override {
        WindowTest::SetUp();
        open_main_window();
        if (main == nullptr) {
            return;
        }
        main->show();
        pc::test::settle();
    }
};

} // namespace

TEST_F(DateBoxesTest, ALeftButtonReleaseOnEachBoxOpensItsPopup) {
    struct Case {
        const char* page_button;
        const char* box;
        const char* text;
    } cases[] = {
        {form::MainWindow::超级按钮2, form::BillsPage::开始时间框, "2018-01-02 03:04:05"},
        {form::MainWindow::超级按钮2, form::BillsPage::结束时间框, "2018-02-03 04:05:06"},
        {form::MainWindow::超级按钮3, form::FlowStatsPage::开始时间框1, "2018-03-04 05:06:07"},
        {form::MainWindow::超级按钮3, form::FlowStatsPage::结束时间框1, "2018-04-05 06:07:08"},
        {form::MainWindow::超级按钮7, form::CouponStatsPage::开始时间框2, "2018-05-06 07:08:09"},
        {form::MainWindow::超级按钮7, form::CouponStatsPage::结束时间框2, "2018-06-07 08:09:10"},
    };
    for (const auto& c : cases) {
        // Pressing the main window's page button brings up the page that holds the box.
        main->press(c.page_button);
        // Each box gets a different date, so a calendar that opens on the wrong box's day would
        // fail.
        main->set_text(c.box, c.text);
        pc::test::settle();
        QWidget* box = main->control(c.box);
        ASSERT_TRUE(box->isVisible()) << c.box;
        // A press at the left edge puts the caret in the date: the month calendar opens on the box's day.
        pc::test::left_click(box, QPoint(3, box->height() / 2));
        QPointer<QWidget> popup = QApplication::activePopupWidget();
        ASSERT_FALSE(popup.isNull()) << c.box;
        EXPECT_EQ(popup->objectName(), form::CalendarPopup::CalendarPopup) << c.box;
        // The popup's top-left corner must sit at the box's bottom-left corner in global
        // coordinates.
        EXPECT_EQ(popup->pos(), box->mapToGlobal(QPoint(0, box->height()))) << c.box;
        // The first ten characters of the text are the date part, for example "2018-01-02".
        EXPECT_EQ(popup->findChild<QCalendarWidget*>(form::CalendarPopup::月历)->selectedDate(),
                  QDate::fromString(QString::fromLatin1(c.text).left(10), Qt::ISODate))
            << c.box;
        // The popup is closed and events are settled, so the next case starts with no popup open.
        popup->close();
        pc::test::settle();
    }
}
