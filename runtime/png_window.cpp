/*
 * Composes a layered window's picture from its background property and its marked children, then
 * presents it through a Presenter that takes over the window's painting. PngControl::attach makes
 * the window frameless and translucent, installs the Presenter and starts the caret timer.
 * set_back_image and activate then call compose, which presents the picture and, for the caret
 * parent, keeps it as the cached picture. blink_caret re-presents that picture with and without
 * the caret, sharing PngCaretState with compose and present. Before attach there is no Presenter,
 * so present does nothing.
 */
#include "runtime/png_window.h"

#include "core/layered_controls.h"
#include "core/png_control.h"
#include "runtime/layered_children.h"
#include "runtime/layered_picture.h"
#include "runtime/layered_window.h"
#include "runtime/layered_window_ops.h"
#include "runtime/window.h"
#include "runtime/window_property.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace pc::ui {
namespace {

constexpr const char* presenter_name = "_pc_png_presenter";
constexpr const char* timer_property = "PngControl_Time";
constexpr const char* back_image_property = "PngControl_BackImage";

// Stands in for the per-pixel-alpha window update: the window paints nothing but the last
// presented surface, and its children's own painting is never seen.
class Presenter : public QObject {
  public:
    // Filters the window and every widget already under it; the ChildAdded case below adds widgets
    // that arrive later.
    explicit Presenter(QWidget* window) : QObject(window), window_(window) {
        setObjectName(presenter_name);
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }

    void show_surface(const QImage& surface) {
        surface_ = surface;
        ++count_;
        window_->update();
    }
    const QImage& surface() const { return surface_; }
    int count() const { return count_; }

  protected:
    // Every paint event, of the window or of any watched child, is swallowed by returning true.
    // Only the window's own paint draws the surface, with Source mode so its alpha replaces the
    // pixels rather than blending over them; before the first surface the window paints nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            QObject* added = static_cast<QChildEvent*>(event)->child();
            if (added->isWidgetType()) {
                added->installEventFilter(this);
            }
        }
        if (event->type() != QEvent::Paint) {
            return QObject::eventFilter(watched, event);
        }
        if (watched == window_ && !surface_.isNull()) {
            QPainter p(window_);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, surface_);
        }
        return true;
    }

  private:
    QWidget* window_;
    QImage surface_;
    int count_ = 0;
};

Presenter* presenter(const QWidget* window) {
    return window == nullptr ? nullptr
                             : window->findChild<Presenter*>(presenter_name, Qt::FindDirectChildrenOnly);
}

// The size including the frame; both the composed picture and the presented surface take it.
QSize outer_size(const QWidget* window) {
    return window->frameGeometry().size();
}

QImage transparent_image(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Null when the handle names no live Window, so the methods return at once on a closed window.
QWidget* live_window(std::uintptr_t handle) {
    Window* w = window_from_handle(handle);
    return w == nullptr ? nullptr : w->widget();
}

} // namespace

PngCaretState& png_caret_state() {
    static PngCaretState state;
    return state;
}

std::uint32_t compose(QWidget* window, bool return_only) {
    if (window == nullptr) {
        return 0;
    }
    // Starts fully transparent, so whatever no background or child covers stays see-through.
    QImage picture = transparent_image(outer_size(window));
    {
        QPainter surface(&picture);
        surface.setRenderHint(QPainter::SmoothPixmapTransform);
        // The background handle is kept as a window property; when picture_image finds no image
        // for it, no background is drawn.
        auto back = static_cast<std::uint32_t>(child_property(window, back_image_property));
        if (const QImage* image = picture_image(back)) {
            surface.drawImage(QRectF(0, 0, picture.width(), picture.height()), *image);
        }
        // Children in their order: a later one paints over an earlier one.
        for (QObject* o : window->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            // Only direct, non-window children with a nonzero PngControl_Type are drawn.
            if (child != nullptr && !child->isWindow() && child_property(child, "PngControl_Type") != 0) {
                draw_child(window, child, surface);
            }
        }
    }
    std::uint32_t handle = picture_from_image(picture);
    if (return_only) {
        return handle;
    }
    present(window, handle, false);
    PngCaretState& caret = png_caret_state();
    // For the caret parent the previous cached picture is disposed and this one is kept for
    // blink_caret; any other window's picture is disposed once it is presented.
    if (window == caret.caret_parent) {
        picture_dispose(caret.cached_picture);
        caret.cached_picture = handle;
    } else {
        picture_dispose(handle);
    }
    return 0;
}

void present(QWidget* window, std::uint32_t picture, bool with_caret) {
    const QImage* image = picture_image(picture);
    Presenter* target = presenter(window);
    if (image == nullptr || target == nullptr) {
        return;
    }
    // The image is drawn at its own size from the top left of a transparent surface of the
    // window's outer size, so a larger image is cut off and a smaller one leaves the rest
    // transparent.
    QImage surface = transparent_image(outer_size(window));
    {
        QPainter p(&surface);
        p.drawImage(0, 0, *image);
        if (with_caret) {
            draw_caret(window, png_caret_state().caret_window, p);
        }
    }
    target->show_surface(surface);
}

void blink_caret(QWidget* window, int timer_id) {
    PngCaretState& caret = png_caret_state();
    // Acts only for the caret timer id, on the caret parent, with a caret text box and a cached
    // picture.
    if (timer_id != png_caret_timer_id || window == nullptr || window != caret.caret_parent ||
        caret.caret_window == nullptr || caret.cached_picture == 0) {
        return;
    }
    // Flips between 0 and 1, and any other value also maps to 0 or 1: for example, 2 becomes 1.
    caret.caret_visible = (caret.caret_visible & 1) ^ 1;
    present(caret.caret_parent, caret.cached_picture, caret.caret_visible != 0);
}

QImage png_presented_image(const QWidget* window) {
    Presenter* p = presenter(window);
    return p == nullptr ? QImage() : p->surface();
}

int png_present_count(const QWidget* window) {
    Presenter* p = presenter(window);
    return p == nullptr ? 0 : p->count();
}

} // namespace pc::ui

namespace pc {

using namespace ui;

bool PngControl::attach(std::uintptr_t window) {
    Window* target = window_from_handle(window);
    if (target == nullptr) {
        return false;
    }
    window_ = window;
    install_qt_graphics_layer();
    QWidget* w = target->widget();
    set_extended_style(*target, ex_style_layered);
    // Per-pixel alpha: the window has no frame and what it does not paint stays see-through.
    w->setAttribute(Qt::WA_TranslucentBackground);
    // Changing window flags hides a visible widget in Qt, so it is shown again afterwards.
    if (!w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        bool was_visible = w->isVisible();
        w->setWindowFlag(Qt::FramelessWindowHint, true);
        if (was_visible) {
            w->show();
        }
    }
    // A second attach finds the existing Presenter by name and makes no new one.
    if (presenter(w) == nullptr) {
        new Presenter(w);
    }
    // The caret (1 x 12) is drawn by draw_caret from the text box's own caret position.
    if (!window_has_property(*target, timer_property)) {
        auto* timer = new QTimer(w);
        timer->setInterval(png_caret_period_ms);
        QObject::connect(timer, &QTimer::timeout, w, [w] { blink_caret(w, png_caret_timer_id); });
        timer->start();
        window_set_property(*target, timer_property, png_caret_timer_id);
    }
    return true;
}

bool PngControl::set_back_image(std::uint32_t picture) {
    Window* target = window_from_handle(window_);
    if (target == nullptr || picture == 0) {
        return false;
    }
    window_set_property(*target, back_image_property, picture);
    compose(target->widget(), false);
    return true;
}

bool PngControl::set_back_image_bytes(const std::string& bytes) {
    return set_back_image(load_image_bytes(bytes));
}

void PngControl::activate() {
    QWidget* w = live_window(window_);
    if (w == nullptr) {
        return;
    }
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (child == nullptr || child->isWindow()) {
            continue;
        }
        std::int64_t type = child_property(child, "PngControl_Type");
        if (type == 0) {
            continue;
        }
        // A procedure saved under PngControl_WndProc is restored first and the property removed.
        if (child_has_property(child, "PngControl_WndProc")) {
            set_child_procedure(child, static_cast<int>(remove_child_property(child, "PngControl_WndProc")));
        }
        // A child that already carries PngControl_ChildWndProc was switched earlier, so a second
        // activate leaves its saved procedure alone.
        if (child_has_property(child, "PngControl_ChildWndProc")) {
            continue;
        }
        // Only buttons and text boxes are switched, and the procedure they replace is saved under
        // PngControl_ChildWndProc; other types keep theirs.
        int replaced = child_procedure(child);
        if (type == png_child_button) {
            set_child_procedure(child, child_proc_button);
        } else if (type == png_child_text_box) {
            set_child_procedure(child, child_proc_text_box);
        } else {
            continue;
        }
        set_child_property(child, "PngControl_ChildWndProc", replaced);
    }
    compose(w, false);
}

void PngControl::move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                      std::optional<int> height, std::optional<bool> no_redraw) {
    QWidget* w = live_window(window_);
    if (w == nullptr) {
        return;
    }
    // The picture only changes when it is presented again, so not redrawing needs nothing here.
    (void)no_redraw;
    QRect outer = w->frameGeometry();
    if (x || y) {
        w->move(x.value_or(outer.x()), y.value_or(outer.y()));
    }
    if (width || height) {
        // Width and height are outer sizes, so the frame's share is taken off before resizing. For
        // example, outer 200 x 100 around a 190 x 80 client is a 10 x 20 frame, and width 300
        // alone resizes the client to 290 x 80.
        QSize frame = outer.size() - w->size();
        w->resize(width.value_or(outer.width()) - frame.width(),
                  height.value_or(outer.height()) - frame.height());
    }
}

bool PngControl::is_window() const {
    return window_from_handle(window_) != nullptr;
}

std::intptr_t PngControl::send_message(std::uint32_t message, std::uintptr_t /*wparam*/,
                                       std::intptr_t /*lparam*/) {
    Window* target = window_from_handle(window_);
    // Only the close message acts; every message returns 0.
    if (target != nullptr && message == png_close_message) {
        target->close();
    }
    return 0;
}

} // namespace pc
