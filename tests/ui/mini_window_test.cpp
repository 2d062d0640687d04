// The mini window: placed in the top-right corner, showing its picture, giving the console back.
#include "app/mini_window.h"
#include "core/gbk_text.h"
#include "core/png_control.h"
#include "form/MiniWindow.h"
#include "form/WaitWindow.h"
#include "runtime/layered_window.h"
#include "runtime/layered_window_ops.h"
#include "runtime/png_window.h"
#include "runtime/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pc;
using namespace pc::ui;

namespace {

class MiniWindowTest : public ::testing::Test {
  protected:
    // The skin is created before any mini window and destroyed last in TearDown. The shown
    // WaitWindow serves as the console that the mini window hides and gives back.
    void SetUp() override {
        create_mini_window_skin();
        console = Window::load(form::WaitWindow::WaitWindow);
        ASSERT_NE(console, nullptr);
        console->show();
    }
    void TearDown() override {
        // An empty rect clears the screen area override that some tests set.
        set_primary_screen_area_for_tests(QRect());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->deleteLater();
        }
        // deleteLater only posts the deletions. Sending the DeferredDelete events here makes them
        // happen before the skin is destroyed.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        destroy_mini_window_skin();
    }

    static void double_click(QWidget* target) {
        // The event goes straight to the widget at (30, 30), inside the 64-by-64 window, so no
        // real pointer is needed.
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(30, 30), target->mapToGlobal(QPointF(30, 30)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &click);
    }

    // Returns the first visible top-level widget whose object name is the mini window's form name,
    // or nullptr when there is none.
    static QWidget* find_mini() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == form::MiniWindow::MiniWindow && w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }

    Window* console = nullptr;
};

} // namespace

TEST_F(MiniWindowTest, StandsInTheTopRightCornerOfTheScreen) {
    for (int width : {1920, 1366}) {
        set_primary_screen_area_for_tests(QRect(0, 0, width, 768));
        Window* mini = create_mini_window(console);
        ASSERT_NE(mini, nullptr);
        // A 1920-wide area puts the frame at x 1856 and a 1366-wide one at 1302; in both rounds
        // the frame is 64 by 64 at y 0.
        EXPECT_EQ(mini->widget()->frameGeometry(), QRect(width - 64, 0, 64, 64)) << width;
        EXPECT_EQ(mini->title(), gbk("沁付通商家管理平台"));
        EXPECT_EQ(extended_style(*mini), ex_style_layered);
        // Each new mini window takes over the skin's handle, so the check holds in the second
        // round too. Deleting the widget lets the next round start alone.
        EXPECT_EQ(mini_window_skin().handle(), window_handle(*mini)); // the skin serves the newest
        delete mini->widget();
    }
}

// Registered a second time to run on three displays (tests/fixtures/displays.json): the primary
// one lies between the others and lower, so its corner is neither the desktop's nor (0, 0).
TEST_F(MiniWindowTest, StandsInTheCornerOfThePrimaryDisplay) {
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QRect display = primary->geometry();
    Window* mini = create_mini_window(console);
    ASSERT_NE(mini, nullptr);
    // QRect::right() is left + width - 1, so right() - 63 puts a 64-wide frame flush with the
    // right edge. A display spanning 0..1919 gives x 1856.
    EXPECT_EQ(mini->widget()->frameGeometry(), QRect(display.right() - 63, display.top(), 64, 64));
    if (QGuiApplication::screens().size() > 1) {
        EXPECT_NE(display.topLeft(), QPoint(0, 0));
        EXPECT_NE(display.right(), primary->virtualGeometry().right());
    }
}

TEST_F(MiniWindowTest, ShowsItsPictureWithPerPixelAlpha) {
    Window* mini = create_mini_window(console);
    ASSERT_NE(mini, nullptr);
    QImage shown = png_presented_image(mini->widget());
    ASSERT_EQ(shown.size(), QSize(64, 64));
    // The corner pixel is fully transparent and the pixel near the top centre is fully opaque.
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0); // rounded corner: what lies behind shows through
    EXPECT_EQ(qAlpha(shown.pixel(32, 10)), 255);
    // Set as background once, composed again by activate.
    EXPECT_EQ(png_present_count(mini->widget()), 2);
    mini->show();
    // The grab, converted to ARGB32, checks that the shown widget paints the same alpha as the
    // presented image.
    QImage grabbed = mini->widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(grabbed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(grabbed.pixel(32, 10)), 255);
}

TEST_F(MiniWindowTest, DoubleClickGivesTheConsoleBack) {
    console->hide();
    Window* mini = create_mini_window(console);
    ASSERT_NE(mini, nullptr);
    mini->show();
    QPointer<QWidget> gone(mini->widget());
    double_click(mini->widget());
    // The console shows again and the mini window deletes itself later. Sending DeferredDelete
    // makes the QPointer go null now.
    EXPECT_TRUE(console->is_visible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(MiniWindowTest, OpensModallyTwiceInTheSamePlace) {
    set_primary_screen_area_for_tests(QRect(0, 0, 1366, 768));
    for (int round = 0; round < 2; ++round) {
        QRect where;
        bool console_hidden = false;
        std::size_t timers = 0;
        // show_mini_window_for blocks in a modal loop, so this single shot runs inside it. It
        // records the state while the mini window is up, then double-clicks to end the loop.
        QTimer::singleShot(0, [&] {
            QWidget* mini = find_mini();
            ASSERT_NE(mini, nullptr);
            where = mini->frameGeometry();
            console_hidden = !console->is_visible();
            timers = mini->findChildren<QTimer*>().size();
            double_click(mini);
        });
        show_mini_window_for(console);
        // The frame is at 1366 - 64 = 1302 in both rounds, with one timer child, and the console
        // is hidden only while the mini window is up.
        EXPECT_EQ(where, QRect(1302, 0, 64, 64)) << round;
        EXPECT_TRUE(console_hidden);
        EXPECT_EQ(timers, 1u);
        EXPECT_TRUE(console->is_visible());
        EXPECT_EQ(find_mini(), nullptr);
    }
}
