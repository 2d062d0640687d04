// The layered picture window: attaching, composing, presenting and the caret blink.
#include "core/png_control.h"
#include "form/MiniWindow.h"
#include "runtime/layered_children.h"
#include "runtime/layered_picture.h"
#include "runtime/layered_window.h"
#include "runtime/layered_window_ops.h"
#include "runtime/png_window.h"
#include "runtime/window.h"
#include "runtime/window_property.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pc;
using namespace pc::ui;

namespace {

// Each test gets a freshly loaded MiniWindow and an unattached PngControl. The widget is held by a
// QPointer, so a test that deletes it leaves null behind and TearDown's delete is then a no-op.
class PngControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = Window::load(form::MiniWindow::MiniWindow);
        ASSERT_NE(window, nullptr);
        widget = window->widget();
    }
    void TearDown() override {
        // The caret state is shared by all windows, so a caret parent or cached picture set by one
        // test would otherwise reach the next.
        png_caret_state() = PngCaretState{};
        delete widget.data();
        QCoreApplication::processEvents();
    }

    // Left half opaque red, right half transparent.
    static std::uint32_t half_red(int size) {
        // Columns 0 to size/2 − 1 are opaque red and the rest stay transparent; for example, size
        // 4 gives two red columns.
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size / 2; ++x) {
                image.setPixel(x, y, qRgba(255, 0, 0, 255));
            }
        }
        return picture_from_image(image);
    }

    // Counts the QTimer children of the widget; attaching should add only one per window.
    std::size_t timers() const { return widget->findChildren<QTimer*>().size(); }

    Window* window = nullptr;
    QPointer<QWidget> widget;
    PngControl control;
};

} // namespace

TEST_F(PngControlTest, AttachToNoWindowChangesNothing) {
    ASSERT_TRUE(control.attach(window_handle(*window)));
    std::uintptr_t held = control.handle();
    // held + 1000 is taken to name no window; the failed attach must keep the handle already held.
    EXPECT_FALSE(control.attach(held + 1000));
    EXPECT_EQ(control.handle(), held);
    EXPECT_TRUE(control.is_window());
    delete widget.data();
    // Once the widget is gone, the control knows its handle names no window, and every later call
    // on it fails or does nothing.
    EXPECT_FALSE(control.is_window());
    EXPECT_FALSE(control.attach(held));
    EXPECT_FALSE(control.set_back_image(half_red(4)));
    control.activate(); // a window that has gone: nothing happens
    control.move(1, 2);
}

TEST_F(PngControlTest, AttachTwiceStartsOneTimerAndMakesTheWindowLayeredOnly) {
    // The transparent extended style is set first to show that attaching replaces it.
    set_extended_style(*window, ex_style_transparent);
    ASSERT_TRUE(control.attach(window_handle(*window)));
    ASSERT_TRUE(control.attach(window_handle(*window)));
    EXPECT_EQ(timers(), 1u);
    // Attaching stores 64 in the window property PngControl_Time and starts a 500 ms timer.
    EXPECT_EQ(window_get_property(*window, "PngControl_Time"), 64);
    EXPECT_EQ(widget->findChild<QTimer*>()->interval(), 500);
    // Afterwards the window has only the layered style; the transparent one set above is gone.
    EXPECT_EQ(extended_style(*window), ex_style_layered);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Another object attached to the same window still finds the timer.
    PngControl other;
    ASSERT_TRUE(other.attach(window_handle(*window)));
    EXPECT_EQ(timers(), 1u);
    // A copy refers to the same window.
    EXPECT_EQ(control.copy().handle(), control.handle());
}

TEST_F(PngControlTest, BackgroundIsStretchedOverTheWindowWithItsAlpha) {
    ASSERT_TRUE(control.attach(window_handle(*window)));
    // A zero picture is refused without presenting anything.
    EXPECT_FALSE(control.set_back_image(0));
    EXPECT_EQ(png_present_count(widget), 0);
    EXPECT_TRUE(png_presented_image(widget).isNull());
    for (int size : {32, 128}) {
        ASSERT_TRUE(control.set_back_image(half_red(size)));
        QImage shown = png_presented_image(widget);
        // Both the 32 and the 128 picture come out 64 × 64, the window size, so the back image is
        // scaled to the window.
        ASSERT_EQ(shown.size(), QSize(64, 64)) << size;
        EXPECT_EQ(qAlpha(shown.pixel(2, 2)), 255);
        EXPECT_EQ(qRed(shown.pixel(2, 2)), 255);
        // Scaled to 64 wide, the red half covers columns 0 to 31: x = 29 is inside it and x = 34
        // outside.
        EXPECT_EQ(qAlpha(shown.pixel(29, 40)), 255) << size; // stretched: the left half is 32 wide
        EXPECT_EQ(qAlpha(shown.pixel(34, 40)), 0) << size;
        EXPECT_EQ(qAlpha(shown.pixel(63, 63)), 0);
    }
    // One present for each successful back image; the refused zero picture added none.
    EXPECT_EQ(png_present_count(widget), 2);
    // What the window itself paints is the presented picture, alpha included.
    QImage grabbed = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(grabbed.pixel(10, 10)), 255);
    EXPECT_EQ(qRed(grabbed.pixel(10, 10)), 255);
    EXPECT_EQ(qAlpha(grabbed.pixel(50, 10)), 0);
}

TEST_F(PngControlTest, BackImageBytesDecodeOrFail) {
    ASSERT_TRUE(control.attach(window_handle(*window)));
    // Bytes that do not decode, or no bytes at all, present nothing.
    EXPECT_FALSE(control.set_back_image_bytes("not a picture"));
    EXPECT_FALSE(control.set_back_image_bytes(""));
    EXPECT_EQ(png_present_count(widget), 0);
    EXPECT_TRUE(control.set_back_image_bytes(resource_bytes(":/forms/images/mini_logo.png")));
    EXPECT_EQ(png_present_count(widget), 1);
    // A decoded picture is stored on the window under PngControl_BackImage.
    EXPECT_NE(window_get_property(*window, "PngControl_BackImage"), 0);
}

TEST_F(PngControlTest, Move) {
    ASSERT_TRUE(control.attach(window_handle(*window)));
    // Sets the starting position 10,20; the window keeps its 64 × 64 size.
    control.move(10, 20);
    struct Case {
        std::optional<int> x, y, w, h;
        QRect expected;
    } cases[] = {
        {30, std::nullopt, std::nullopt, std::nullopt, QRect(30, 20, 64, 64)},
        {std::nullopt, std::nullopt, 80, 90, QRect(30, 20, 80, 90)},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, QRect(30, 20, 80, 90)},
        {std::nullopt, 5, std::nullopt, 40, QRect(30, 5, 80, 40)},
    };
    for (const Case& c : cases) {
        control.move(c.x, c.y, c.w, c.h, true);
        EXPECT_EQ(widget->frameGeometry(), c.expected);
    }
}

TEST_F(PngControlTest, CompositionsAreDisposedUnlessTheWindowIsTheCaretParent) {
    ASSERT_TRUE(control.attach(window_handle(*window)));
    ASSERT_TRUE(control.set_back_image(half_red(8)));
    std::size_t pictures = picture_count();
    control.activate();
    // Without a caret parent, activate disposes its own composition: the picture count is
    // unchanged and nothing is cached.
    EXPECT_EQ(picture_count(), pictures);
    EXPECT_EQ(png_caret_state().cached_picture, 0u);
    // compose with true returns a picture that the caller owns and must dispose.
    std::uint32_t returned = compose(widget, true);
    EXPECT_NE(picture_image(returned), nullptr);
    picture_dispose(returned);

    // With this window as the caret parent, activate keeps its composition as the cached picture.
    // The next activate disposes the old one before caching a new one, so the count grows by one
    // only.
    png_caret_state().caret_parent = widget.data();
    control.activate();
    std::uint32_t first = png_caret_state().cached_picture;
    EXPECT_NE(picture_image(first), nullptr);
    control.activate();
    EXPECT_EQ(picture_image(first), nullptr);
    EXPECT_NE(picture_image(png_caret_state().cached_picture), nullptr);
    EXPECT_EQ(picture_count(), pictures + 1);
}

TEST_F(PngControlTest, PresentWithNoPictureDoesNothing) {
    ASSERT_TRUE(control.attach(window_handle(*window)));
    // A zero picture or a null widget is ignored.
    present(widget, 0, false);
    present(nullptr, half_red(2), false);
    EXPECT_EQ(png_present_count(widget), 0);
}

TEST_F(PngControlTest, BlinkFlipsTheCaretOnTheCachedPicture) {
    auto* box = new QLineEdit(widget);
    box->setGeometry(10, 30, 40, 20);
    ASSERT_TRUE(control.attach(window_handle(*window)));
    PngCaretState& caret = png_caret_state();
    caret.caret_parent = widget.data();
    caret.caret_window = box;
    control.activate();
    ASSERT_NE(caret.cached_picture, 0u);
    int presented = png_present_count(widget);
    // Only the id 64, the value stored in PngControl_Time, together with a widget makes the caret
    // blink; 63, or a null widget, changes nothing.
    blink_caret(widget, 63);
    blink_caret(nullptr, 64);
    EXPECT_EQ(png_present_count(widget), presented);
    EXPECT_EQ(caret.caret_visible, 0);

    // A point in window coordinates on the caret line: the box's origin (10, 30) plus the caret's
    // x inside the box, with small offsets into the drawn line.
    int caret_x = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    QPoint on_line(10 + caret_x + 5, 30 + 4 + 6);
    blink_caret(widget, 64);
    EXPECT_EQ(caret.caret_visible, 1);
    // A visible caret is drawn opaque black on the cached picture and presented; the next blink
    // presents the picture without it.
    EXPECT_EQ(png_presented_image(widget).pixel(on_line), qRgba(0, 0, 0, 255));
    blink_caret(widget, 64);
    EXPECT_EQ(caret.caret_visible, 0);
    EXPECT_EQ(qAlpha(png_presented_image(widget).pixel(on_line)), 0);
    EXPECT_EQ(png_present_count(widget), presented + 2);
}

TEST(MiniWindowSkin, CreatedEmptyAndDestroyed) {
    create_mini_window_skin();
    // A new skin holds no window.
    EXPECT_EQ(mini_window_skin().handle(), 0u);
    destroy_mini_window_skin();
    // Asked for after the clean-up, it is there again rather than a dangling object.
    EXPECT_EQ(mini_window_skin().handle(), 0u);
    destroy_mini_window_skin();
}
