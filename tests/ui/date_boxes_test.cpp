#include "app/console_windows.h"
#include "core/date_time.h"
#include "ui_fixture.h"
#include "window_input.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>

using namespace pc;

namespace {

class DateBoxesTest : public pc::test::MainWindowFixture {
  protected:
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
        {"超级按钮2", "开始时间框", "2018-01-02 03:04:05"},
        {"超级按钮2", "结束时间框", "2018-02-03 04:05:06"},
        {"超级按钮3", "开始时间框1", "2018-03-04 05:06:07"},
        {"超级按钮3", "结束时间框1", "2018-04-05 06:07:08"},
        {"超级按钮7", "开始时间框2", "2018-05-06 07:08:09"},
        {"超级按钮7", "结束时间框2", "2018-06-07 08:09:10"},
    };
    for (const auto& c : cases) {
        main->press(c.page_button);
        main->set_text(c.box, c.text);
        pc::test::settle();
        QWidget* box = main->control(c.box);
        ASSERT_TRUE(box->isVisible()) << c.box;
        // A press at the left edge puts the caret in the date: the month calendar opens on the box's day.
        pc::test::left_click(box, QPoint(3, box->height() / 2));
        QPointer<QWidget> popup = QApplication::activePopupWidget();
        ASSERT_FALSE(popup.isNull()) << c.box;
        EXPECT_EQ(popup->objectName(), "CalendarPopup") << c.box;
        EXPECT_EQ(popup->pos(), box->mapToGlobal(QPoint(0, box->height()))) << c.box;
        EXPECT_EQ(popup->findChild<QCalendarWidget*>("月历")->selectedDate(),
                  QDate::fromString(QString::fromLatin1(c.text).left(10), Qt::ISODate))
            << c.box;
        popup->close();
        pc::test::settle();
    }
}
