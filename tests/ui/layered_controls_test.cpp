// Child controls drawn by a layered picture window: placement, text boxes, four-state buttons.
#include "core/layered_controls.h"
#include "core/png_control.h"
#include "form/MiniWindow.h"
#include "runtime/layered_children.h"
#include "runtime/layered_picture.h"
#include "runtime/layered_window_ops.h"
#include "runtime/png_window.h"
#include "runtime/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pc;
using namespace pc::ui;

namespace {

// Each test gets a fresh MiniWindow sized 200x150 with a PngControl attached to its handle. Tests
// add children tagged with PngControl_Type, call control.activate() to compose, then read pixels
// from the presented image. Pixel coordinates in the tests are in that 200x150 space.
class LayeredControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ASSERT inside SetUp ends the test early when the form cannot be loaded or the control
        // cannot attach, so no test body runs against a null window.
        window = Window::load(form::MiniWindow::MiniWindow);
        ASSERT_NE(window, nullptr);
        widget = window->widget();
        widget->resize(200, 150);
        ASSERT_TRUE(control.attach(window_handle(*window)));
    }
    void TearDown() override {
        // png_caret_state() is shared beyond one test, and the text box test leaves pointers to
        // this widget in it. Resetting it before the delete keeps the next test from seeing
        // pointers to destroyed widgets.
        png_caret_state() = PngCaretState{};
        // Deleting the parent also deletes every child the test created with child(), because each
        // was given widget as its Qt parent. processEvents then runs whatever events the deletion
        // left pending.
        delete widget.data();
        QCoreApplication::processEvents();
    }

    // Builds a w×h image of one colour and turns it into the picture handle that the image
    // properties expect.
    static std::uint32_t solid(int w, int h, QRgb colour) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        return picture_from_image(image);
    }

    QImage shown() const { return png_presented_image(widget); }
    QRgb at(int x, int y) const { return shown().pixel(x, y); }

    // The PngControl_Type value decides how activate() draws and handles the child. An unknown
    // value such as 9 is visited but draws nothing.
    template <typename T> T* child(QRect geometry, int type) {
        auto* c = new T(widget);
        c->setGeometry(geometry);
        set_child_property(c, "PngControl_Type", type);
        return c;
    }

    // A press or release reports the button both as the cause and as held. A move reports no
    // button held. The event is aimed at local point (2, 2) inside the target.
    static void send_mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent e(type, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }

    Window* window = nullptr;
    // QPointer turns null if the widget is destroyed elsewhere, so TearDown's delete is then a
    // no-op.
    QPointer<QWidget> widget;
    PngControl control;
};

} // namespace

// Fit scales the 200x100 image by 0.5 to 100x50 and centres it vertically: 10 + (100 - 50) / 2 =
// 35, so rows 35..84 are blue and rows 34 and 85 are clear. Stretch spreads the 4x4 image over all
// of 120..159 × 10..49. With no BackType, the 10x10 image sits at its natural size from (120, 100)
// to (129, 109).
TEST_F(LayeredControlsTest, PicturePlacements) {
    auto* fitted = child<QWidget>(QRect(10, 10, 100, 100), png_child_picture);
    set_child_property(fitted, "PngControl_BackType", png_place_fit);
    set_child_property(fitted, "PngControl_BackImage", solid(200, 100, qRgba(0, 0, 255, 255)));
    auto* stretched = child<QWidget>(QRect(120, 10, 40, 40), png_child_picture);
    set_child_property(stretched, "PngControl_BackType", png_place_stretch);
    set_child_property(stretched, "PngControl_BackImage", solid(4, 4, qRgba(0, 255, 0, 255)));
    auto* natural = child<QWidget>(QRect(120, 100, 40, 40), png_child_picture);
    set_child_property(natural, "PngControl_BackImage", solid(10, 10, qRgba(255, 0, 0, 255)));
    child<QWidget>(QRect(170, 100, 20, 20), 9); // visited, nothing drawn
    control.activate();
    // The fitted picture lies in (10, 35, 100, 50).
    EXPECT_EQ(at(10, 35), qRgba(0, 0, 255, 255));
    EXPECT_EQ(at(109, 84), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(at(50, 34)), 0);
    EXPECT_EQ(qAlpha(at(50, 85)), 0);
    EXPECT_EQ(at(159, 49), qRgba(0, 255, 0, 255));
    EXPECT_EQ(at(129, 109), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(at(131, 111)), 0);
    EXPECT_EQ(qAlpha(at(175, 105)), 0);
    EXPECT_EQ(child_procedure(fitted), child_proc_own); // pictures are not subclassed
}

// The 120x40 picture at natural size is clipped at the box's right edge: column 109 is red and
// column 110 is clear. The opaque green frame and the text "abc" are not drawn.
TEST_F(LayeredControlsTest, OversizedNaturalPictureHidesFrameAndText) {
    auto* box = child<QLineEdit>(QRect(10, 10, 100, 50), png_child_text_box);
    box->setText("abc");
    set_child_property(box, "PngControl_BackImage", solid(120, 40, qRgba(255, 0, 0, 255)));
    set_child_property(box, "PngControl_OrderColor", 0x00FF00);
    set_child_property(box, "PngControl_OrderAlpha", 255);
    control.activate();
    EXPECT_EQ(at(109, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(at(110, 10)), 0);
    EXPECT_EQ(qAlpha(at(50, 59)), 0); // no frame below the picture
}

// Colours are given with red in the low byte, so 0x0000FF fills red at alpha 128 and 0xFF0000
// frames in blue. The bare box shows that BackColor -1 and OrderColor 0xFFFFFFFF draw no fill and
// no frame, even with both alphas at 255.
TEST_F(LayeredControlsTest, TextBoxFillFrameAndText) {
    auto* plain = child<QLineEdit>(QRect(10, 10, 100, 30), png_child_text_box);
    plain->setText("MMMM");
    auto* styled = child<QLineEdit>(QRect(10, 60, 100, 30), png_child_text_box);
    set_child_property(styled, "PngControl_BackColor", 0x0000FF); // red
    set_child_property(styled, "PngControl_BackAlpha", 128);
    set_child_property(styled, "PngControl_OrderColor", 0xFF0000); // blue
    set_child_property(styled, "PngControl_OrderAlpha", 255);
    auto* bare = child<QLineEdit>(QRect(10, 110, 100, 30), png_child_text_box);
    set_child_property(bare, "PngControl_BackColor", -1);
    set_child_property(bare, "PngControl_OrderColor", 0xFFFFFFFF);
    set_child_property(bare, "PngControl_BackAlpha", 255);
    set_child_property(bare, "PngControl_OrderAlpha", 255);
    control.activate();
    // Defaults: fill and frame invisible, the text opaque black.
    EXPECT_EQ(qAlpha(at(10, 10)), 0);
    EXPECT_EQ(qAlpha(at(100, 25)), 0);
    // Glyph positions depend on the font, so the test scans the plain box's inside for any opaque
    // black pixel instead of checking a fixed point.
    bool black_text = false;
    for (int x = 12; x < 60 && !black_text; ++x) {
        for (int y = 12; y < 38 && !black_text; ++y) {
            black_text = at(x, y) == qRgba(0, 0, 0, 255);
        }
    }
    EXPECT_TRUE(black_text);
    QColor fill = shown().pixelColor(50, 75);
    EXPECT_EQ(fill.alpha(), 128);
    EXPECT_EQ(fill.red(), 255);
    EXPECT_EQ(at(10, 75), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(at(10, 125)), 0);
    EXPECT_EQ(qAlpha(at(50, 125)), 0);
}

TEST_F(LayeredControlsTest, ButtonFollowsTheMouseAndItsEnabledState) {
    // Stretch makes each 2x2 picture cover the whole 20x20 button, so (15, 15) shows whichever
    // picture the current draw state selects.
    auto* button = child<QPushButton>(QRect(10, 10, 20, 20), png_child_button);
    set_child_property(button, "PngControl_BackType", png_place_stretch);
    const QRgb normal = qRgba(0, 0, 255, 255);
    const QRgb down = qRgba(0, 255, 0, 255);
    const QRgb disabled = qRgba(128, 128, 128, 255);
    set_child_property(button, "PngControl_NormalImage", solid(2, 2, normal));
    set_child_property(button, "PngControl_DownImage", solid(2, 2, down));
    set_child_property(button, "PngControl_DisableImage", solid(2, 2, disabled));
    control.activate();
    // Activation swaps the button's procedure for child_proc_button and keeps the one it replaced
    // under PngControl_ChildWndProc.
    EXPECT_EQ(child_procedure(button), child_proc_button);
    EXPECT_EQ(child_property(button, "PngControl_ChildWndProc"), child_proc_own);
    EXPECT_EQ(at(15, 15), normal);
    // Draw states seen here: 0 outside, 1 under the mouse, 2 pressed, 3 disabled. States 0 and 1
    // both show NormalImage because no mouse-over picture is set.
    struct Step {
        QEvent::Type event;
        int state;
        QRgb colour;
    } steps[] = {
        {QEvent::MouseMove, 1, normal}, // no mouse-over picture: the normal one
        {QEvent::MouseButtonPress, 2, down},     {QEvent::MouseMove, 2, down},
        {QEvent::MouseButtonRelease, 1, normal}, {QEvent::Leave, 0, normal},
    };
    for (const Step& s : steps) {
        // Leave is a plain QEvent, not a mouse event, so it cannot go through send_mouse.
        if (s.event == QEvent::Leave) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
        } else {
            send_mouse(button, s.event);
        }
        EXPECT_EQ(child_property(button, "Orvan_DrawState"), s.state) << s.event;
        EXPECT_EQ(at(15, 15), s.colour) << s.event;
    }
    // Disabling alone sets state 3 and recomposes the window; no further activate() call is
    // needed.
    button->setEnabled(false);
    EXPECT_EQ(child_property(button, "Orvan_DrawState"), 3);
    EXPECT_EQ(at(15, 15), disabled);
    // Whatever the mouse does over a disabled button, it keeps its disabled picture.
    for (QEvent::Type type : {QEvent::Enter, QEvent::MouseMove, QEvent::MouseButtonPress,
                              QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Leave}) {
        if (type == QEvent::Enter || type == QEvent::Leave) {
            QEvent crossing(type);
            QCoreApplication::sendEvent(button, &crossing);
        } else {
            send_mouse(button, type);
        }
        EXPECT_EQ(child_property(button, "Orvan_DrawState"), 3) << type;
        EXPECT_EQ(at(15, 15), disabled) << type;
    }
    // Re-enabling goes back to state 0, the outside state, and to the normal picture.
    button->setEnabled(true);
    EXPECT_EQ(child_property(button, "Orvan_DrawState"), 0);
    EXPECT_EQ(at(15, 15), normal);
}

TEST_F(LayeredControlsTest, PuttingTheSavedProcedureBackUndoesTheTakeOver) {
    auto* button = child<QPushButton>(QRect(10, 10, 20, 20), png_child_button);
    control.activate();
    control.activate(); // already taken over: nothing changes
    EXPECT_EQ(child_procedure(button), child_proc_button);
    // Storing the saved procedure back under PngControl_WndProc tells the next activate() to
    // restore child_proc_own and drop that property. After that, a press no longer moves the draw
    // state off 0.
    set_child_property(button, "PngControl_WndProc", child_property(button, "PngControl_ChildWndProc"));
    control.activate();
    EXPECT_EQ(child_procedure(button), child_proc_own);
    EXPECT_FALSE(child_has_property(button, "PngControl_WndProc"));
    send_mouse(button, QEvent::MouseButtonPress);
    EXPECT_EQ(child_property(button, "Orvan_DrawState"), 0);
}

// On focus-in the box becomes the caret window and a composed picture is cached. Each text change,
// typed or set from code, presents exactly once more and replaces the cached picture. Focus-out
// clears both caret pointers.
TEST_F(LayeredControlsTest, TextBoxTakesTheCaretAndComposesAfterTyping) {
    auto* box = child<QLineEdit>(QRect(10, 30, 100, 20), png_child_text_box);
    control.activate();
    EXPECT_EQ(child_procedure(box), child_proc_text_box);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(box, &in);
    PngCaretState& caret = png_caret_state();
    EXPECT_EQ(caret.caret_parent, widget.data());
    EXPECT_EQ(caret.caret_window, box);
    EXPECT_NE(caret.cached_picture, 0u);
    std::uint32_t before = caret.cached_picture;
    int presented = png_present_count(widget);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, "W");
    QCoreApplication::sendEvent(box, &key);
    EXPECT_EQ(box->text(), "W"); // the box handled the key, once
    EXPECT_EQ(png_present_count(widget), presented + 1);
    EXPECT_NE(caret.cached_picture, before);
    box->setText("WW"); // text set from code composes too
    EXPECT_EQ(png_present_count(widget), presented + 2);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(box, &out);
    EXPECT_EQ(caret.caret_parent, nullptr);
    EXPECT_EQ(caret.caret_window, nullptr);
}

// draw_caret paints onto a separate transparent 200x150 image, and a null box is accepted too. The
// expected column is the box's left edge 10, plus the cursor rectangle's x, plus 5. Rows 34 and 45
// inside the 30..49 box are black, row 32 and the column two pixels right stay clear.
TEST_F(LayeredControlsTest, CaretLineOfATextBox) {
    auto* box = child<QLineEdit>(QRect(10, 30, 60, 20), png_child_text_box);
    QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        draw_caret(widget, box, p);
        draw_caret(widget, nullptr, p);
    }
    int x = 10 + box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() + 5;
    EXPECT_EQ(image.pixel(x, 34), qRgba(0, 0, 0, 255));
    EXPECT_EQ(image.pixel(x, 45), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(x, 32)), 0);
    EXPECT_EQ(qAlpha(image.pixel(x + 2, 40)), 0);
}
