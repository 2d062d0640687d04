#include "runtime/layered_window.h"

#include "runtime/window.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QRegion>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace pc::ui {
namespace {

constexpr const char* layered_property = "_pc_layered";
constexpr const char* colour_key_property = "_pc_colour_key";             // QRgb while a key is in effect
constexpr const char* shape_before_key_property = "_pc_shape_before_key"; // the mask the key narrows
constexpr const char* shaping_property = "_pc_shaping";
constexpr const char* key_watcher_name = "_pc_colour_key_watcher";

// Qt has no colour key: the window is shaped to the pixels that are not the key's colour.
void shape_to_colour_key(QWidget* w) {
    QVariant key = w->property(colour_key_property);
    // Grabbing a window that has not been shown yet sends it the resize it is still owed, which
    // would bring us back here.
    if (!key.isValid() || w->property(shaping_property).toBool()) {
        return;
    }
    w->setProperty(shaping_property, true);
    auto shape_before = w->property(shape_before_key_property).value<QRegion>();
    w->clearMask();
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    w->setProperty(shaping_property, QVariant());
    if (image.isNull()) {
        return;
    }
    if (image.size() != w->size()) {
        image = image.scaled(w->size());
    }
    // The mask image sets the bits of the key's pixels; a bitmap made from it counts set bits as
    // colour 0, which a region leaves out.
    QRegion kept(QBitmap::fromImage(image.createMaskFromColor(key.value<QRgb>(), Qt::MaskInColor)));
    if (!shape_before.isEmpty()) {
        kept &= shape_before;
    }
    w->setMask(kept);
}

// The key's shape follows what the window shows when it is shown or resized.
class ColourKeyWatcher : public QObject {
  public:
    explicit ColourKeyWatcher(QWidget* w) : QObject(w), widget_(w) { setObjectName(key_watcher_name); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            shape_to_colour_key(widget_);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* widget_;
};

void set_colour_key(QWidget* w, QRgb key) {
    if (!w->property(colour_key_property).isValid()) {
        w->setProperty(shape_before_key_property, QVariant::fromValue(w->mask()));
    }
    w->setProperty(colour_key_property, QVariant::fromValue(key));
    if (w->findChild<ColourKeyWatcher*>(key_watcher_name, Qt::FindDirectChildrenOnly) == nullptr) {
        w->installEventFilter(new ColourKeyWatcher(w));
    }
    shape_to_colour_key(w);
}

void drop_colour_key(QWidget* w) {
    if (!w->property(colour_key_property).isValid()) {
        return;
    }
    auto shape_before = w->property(shape_before_key_property).value<QRegion>();
    w->setProperty(colour_key_property, QVariant());
    w->setProperty(shape_before_key_property, QVariant());
    if (shape_before.isEmpty()) {
        w->clearMask();
    } else {
        w->setMask(shape_before);
    }
}

void set_transparent_for_input(QWidget* w, bool on) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, on);
    if (flags == w->windowFlags()) {
        return;
    }
    if (QWindow* native = w->windowHandle()) {
        // setWindowFlags would hide and re-create a window that already exists.
        w->overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        w->setWindowFlags(flags);
    }
}

} // namespace

std::uint32_t extended_style(const Window& window) {
    QWidget* w = window.widget();
    std::uint32_t style = 0;
    if (w->windowFlags().testFlag(Qt::WindowTransparentForInput)) {
        style |= ex_style_transparent;
    }
    if (w->property(layered_property).toBool()) {
        style |= ex_style_layered;
    }
    return style;
}

void set_extended_style(Window& window, std::uint32_t style) {
    QWidget* w = window.widget();
    set_transparent_for_input(w, (style & ex_style_transparent) != 0);
    bool layered = (style & ex_style_layered) != 0;
    if (!layered && w->property(layered_property).toBool()) {
        w->setWindowOpacity(1.0);
        drop_colour_key(w);
    }
    w->setProperty(layered_property, layered ? QVariant(true) : QVariant());
}

bool set_layered_attributes(Window& window, std::uint32_t colour_key, std::uint8_t alpha,
                            std::uint32_t flags) {
    QWidget* w = window.widget();
    if (!w->property(layered_property).toBool()) {
        return false;
    }
    w->setWindowOpacity((flags & layered_use_alpha) != 0 ? alpha / 255.0 : 1.0);
    if ((flags & layered_use_colour_key) != 0) {
        set_colour_key(w,
                       qRgb(static_cast<int>(colour_key & 0xFF), static_cast<int>((colour_key >> 8) & 0xFF),
                            static_cast<int>((colour_key >> 16) & 0xFF)));
    } else {
        drop_colour_key(w);
    }
    return true;
}

} // namespace pc::ui
