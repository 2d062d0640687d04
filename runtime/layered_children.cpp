/*
 * Draws the marked children of a layered picture window and lets some children's input recompose
 * that window. Drawing reads everything from numbered dynamic properties on the child: its type,
 * placement, pictures, colours and, for buttons, a draw state. Input is taken over by a ChildProc
 * event filter, owned by the child and named so it can be found again; it advances the button
 * state, or lets the text box handle the event itself, and then composes the parent. Text is laid
 * out through the drawing layer's font and string-format objects and drawn with Qt, which also
 * answers the layer's font lookups.
 */
#include "runtime/layered_children.h"

#include "core/gdip_font.h"
#include "core/gdip_objects.h"
#include "core/gdip_startup.h"
#include "core/gdip_string_format.h"
#include "core/layered_controls.h"
#include "runtime/layered_picture.h"
#include "runtime/png_window.h"
#include "runtime/qt_text.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace pc::ui {
namespace {

// Object name of the filter, so child_proc finds it among the child's direct children.
constexpr const char* child_proc_name = "_pc_child_proc";

QPointF corner_in(const QWidget* window, const QWidget* child) {
    return QPointF(child->mapTo(window, QPoint(0, 0)));
}

QColor argb_colour(std::uint32_t argb) {
    return QColor::fromRgba(argb);
}

// Only the low 32 bits count: both -1 and 0xFFFFFFFF stored in the 64-bit property mean no colour.
bool is_none(std::int64_t colour) {
    return static_cast<std::int32_t>(colour) == -1;
}

// Pixel and world units become a pixel size of at least 1 (a size of 0.5 gives 1); every other
// unit is read as points.
QFont qt_font(const FontDescription& d) {
    QFont font(to_qt(d.family));
    if (d.unit == unit_pixel || d.unit == unit_world) {
        font.setPixelSize(std::max(1, static_cast<int>(d.size)));
    } else {
        font.setPointSizeF(static_cast<double>(d.size));
    }
    font.setBold((d.style & font_style_bold) != 0);
    font.setItalic((d.style & font_style_italic) != 0);
    font.setUnderline((d.style & font_style_underline) != 0);
    font.setStrikeOut((d.style & font_style_strikeout) != 0);
    return font;
}

// A control's font as the device font it would answer with, gone when this goes.
class QtFontWindow : public FontWindow {
  public:
    // Built from the font Qt actually resolved (QFontInfo), so the family and pixel size are the
    // ones drawn, not the ones asked for; the face name is cut to 31 bytes.
    explicit QtFontWindow(const QWidget* control) {
        const QFont& f = control->font();
        QFontInfo info(f);
        LogFont d;
        d.height = -info.pixelSize();
        d.weight = f.weight();
        d.italic = f.italic() ? 1 : 0;
        d.underline = f.underline() ? 1 : 0;
        d.strike_out = f.strikeOut() ? 1 : 0;
        d.face_name = from_qt(info.family()).substr(0, 31);
        font_ = gdi_create_font(d);
    }
    ~QtFontWindow() override { gdi_delete_font(font_); }
    QtFontWindow(const QtFontWindow&) = delete;
    QtFontWindow& operator=(const QtFontWindow&) = delete;
    std::uint32_t font() const override { return font_; }

  private:
    std::uint32_t font_ = 0;
};

// Sets up a no-wrap format, near horizontally and centred vertically, then reads back the stored
// font and format descriptions and maps their alignments and wrap flag onto Qt's text flags:
// alignment 1 is centre, 2 the far side, anything else near. The painter state is saved and
// restored around the clip, font and pen.
void draw_text(QPainter& surface, const QRectF& layout, const std::string& text, const QWidget* child) {
    GdipFont font;
    // The temporary font window lives only for this call, so its device font is deleted right
    // after from_window reads it.
    font.from_window(QtFontWindow(child));
    GdipStringFormat format;
    format.create(string_format_no_wrap | string_format_no_fit_black_box, 0);
    format.set_alignments(string_alignment_near, string_alignment_centre);
    const FontDescription* f = gdip_font(font.handle());
    const StringFormatDescription* sf = gdip_string_format(format.handle());
    // Without a font and a layout there is nothing to set the text with: the child shows none.
    if (f == nullptr || sf == nullptr) {
        return;
    }
    std::string wide = ansi_to_wide(text);
    // The converted string is read as 16-bit units and its last unit is left out: 6 bytes give 3
    // units, of which 2 are drawn.
    QString units = QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.data()),
                                       static_cast<qsizetype>(wide.size() / 2 - 1));
    Qt::Alignment horizontal = sf->alignment == 1   ? Qt::AlignHCenter
                               : sf->alignment == 2 ? Qt::AlignRight
                                                    : Qt::AlignLeft;
    Qt::Alignment vertical = sf->line_alignment == 1   ? Qt::AlignVCenter
                             : sf->line_alignment == 2 ? Qt::AlignBottom
                                                       : Qt::AlignTop;
    int flags = static_cast<int>(horizontal | vertical);
    if ((sf->flags & string_format_no_wrap) != 0) {
        flags |= Qt::TextSingleLine;
    } else {
        flags |= Qt::TextWordWrap;
    }
    surface.save();
    surface.setClipRect(layout, Qt::IntersectClip);
    surface.setFont(qt_font(*f));
    surface.setPen(argb_colour(to_argb(child_property(child, "PngControl_TextColor"), 255)));
    surface.drawText(layout, flags, units);
    surface.restore();
}

// Stands in for the replaced window procedure: sees the child's input before the child does.
class ChildProc : public QObject {
  public:
    // Parented to the child, so it is deleted together with it.
    ChildProc(QWidget* child, int procedure) : QObject(child), child_(child), procedure_(procedure) {
        setObjectName(child_proc_name);
        child->installEventFilter(this);
        if (procedure == child_proc_button) {
            // The handler sees every move of the pointer over the control, with or without a button held.
            child->setMouseTracking(true);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(child);
            edit != nullptr && procedure == child_proc_text_box) {
            // Text set from code or pasted from a menu reaches the box without a key or click.
            connect(edit, &QLineEdit::textChanged, this, [this] {
                if (!handling_) {
                    compose(child_->parentWidget(), false);
                }
            });
        }
    }
    int procedure() const { return procedure_; }

  protected:
    // While handling_ is set the filter lets everything through, so the event it re-sends to the
    // text box reaches the box itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != child_ || handling_) {
            return QObject::eventFilter(watched, event);
        }
        return procedure_ == child_proc_button ? button_proc(event) : text_box_proc(event);
    }

  private:
    static bool left_button(const QEvent* event) {
        return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
    }

    // Maps pointer, leave, left-button and enable events onto message numbers; other mouse buttons
    // give 0 and are ignored. The state in Orvan_DrawState is advanced by button_next_state, and
    // the parent is composed only when it changed. The event always goes on to the button.
    bool button_proc(QEvent* event) {
        std::uint32_t message = 0;
        switch (event->type()) {
        case QEvent::MouseMove:
            message = msg_mouse_move;
            break;
        case QEvent::Leave:
            message = msg_mouse_leave;
            break;
        case QEvent::MouseButtonPress:
            message = left_button(event) ? msg_left_down : 0;
            break;
        case QEvent::MouseButtonRelease:
            message = left_button(event) ? msg_left_up : 0;
            break;
        case QEvent::EnabledChange:
            message = msg_enable;
            break;
        default:
            break;
        }
        if (message != 0) {
            bool changed = false;
            int state = button_next_state(static_cast<int>(child_property(child_, "Orvan_DrawState")),
                                          message, child_->isEnabled(), changed);
            if (changed) {
                set_child_property(child_, "Orvan_DrawState", state);
                compose(child_->parentWidget(), false);
            }
        }
        return false;
    }

    bool text_box_proc(QEvent* event) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // Gaining focus records the box and its window in the shared caret state and resets
            // its visibility; losing focus clears both.
            PngCaretState& caret = png_caret_state();
            caret.caret_visible = 0;
            caret.caret_parent = child_->parentWidget();
            caret.caret_window = child_;
            break;
        }
        case QEvent::FocusOut: {
            PngCaretState& caret = png_caret_state();
            caret.caret_window = nullptr;
            caret.caret_parent = nullptr;
            break;
        }
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            break;
        // A left-button release can move the caret or selection, so it is handled like a key.
        case QEvent::MouseButtonRelease:
            if (left_button(event)) {
                break;
            }
            return false;
        default:
            return false;
        }
        // The box handles the event first (every other watcher sees it then, once), and the
        // window is composed with the result.
        handling_ = true;
        // The box may be destroyed while it handles the event; this filter, its child object, goes
        // with it, so no member is touched then.
        QPointer<QWidget> alive(child_);
        QCoreApplication::sendEvent(child_, event);
        if (alive == nullptr) {
            return true;
        }
        handling_ = false;
        compose(child_->parentWidget(), false);
        // True keeps Qt from delivering the event to the box a second time.
        return true;
    }

    QWidget* child_;
    int procedure_;
    bool handling_ = false;
};

ChildProc* child_proc(const QWidget* child) {
    return child->findChild<ChildProc*>(child_proc_name, Qt::FindDirectChildrenOnly);
}

} // namespace

// An invalid property converts to 0, so a missing property and a null child both read as 0.
std::int64_t child_property(const QWidget* child, const char* name) {
    return child == nullptr ? 0 : child->property(name).toLongLong();
}

bool child_has_property(const QWidget* child, const char* name) {
    return child != nullptr && child->property(name).isValid();
}

void set_child_property(QWidget* child, const char* name, std::int64_t value) {
    child->setProperty(name, QVariant::fromValue<qint64>(value));
}

std::int64_t remove_child_property(QWidget* child, const char* name) {
    std::int64_t value = child_property(child, name);
    // Setting an invalid value removes the dynamic property; the old value, 0 if absent, is
    // returned.
    child->setProperty(name, QVariant());
    return value;
}

int child_procedure(const QWidget* child) {
    ChildProc* proc = child_proc(child);
    return proc == nullptr ? child_proc_own : proc->procedure();
}

void set_child_procedure(QWidget* child, int procedure) {
    // The old filter is removed and deleted first, which also drops its textChanged connection, so
    // a child never has two.
    if (ChildProc* old = child_proc(child)) {
        child->removeEventFilter(old);
        delete old;
    }
    if (procedure == child_proc_button || procedure == child_proc_text_box) {
        new ChildProc(child, procedure);
    }
}

std::uint32_t state_image(const QWidget* child, std::int64_t state) {
    std::uint32_t picture = 0;
    // state_image_property may give no name for a state; then, or when that state's picture is 0,
    // the normal picture is used.
    if (const char* name = state_image_property(state)) {
        picture = static_cast<std::uint32_t>(child_property(child, name));
    }
    if (picture == 0) {
        picture = static_cast<std::uint32_t>(child_property(child, normal_image_property));
    }
    return picture;
}

// Line edits, buttons and labels give their text; any other widget gives its window title.
std::string window_text(const QWidget* control) {
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return from_qt(edit->text());
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return from_qt(button->text());
    }
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        return from_qt(label->text());
    }
    return from_qt(control->windowTitle());
}

void draw_child(QWidget* window, QWidget* child, QPainter& surface) {
    // Installed before drawing so font lookups made while setting the text go through Qt.
    install_qt_graphics_layer();
    std::int64_t type = child_property(child, "PngControl_Type");
    std::int64_t placement = child_property(child, "PngControl_BackType");
    QPointF corner = corner_in(window, child);
    const double x = corner.x();
    const double y = corner.y();
    // Sizes come from the frame geometry, the corner from mapping the child's origin into the
    // window.
    const int cw = child->frameGeometry().width();
    const int ch = child->frameGeometry().height();
    std::uint32_t picture = 0;
    // Pictures and text boxes take their back image, buttons the picture for their draw state;
    // other types draw no picture.
    if (type == png_child_picture || type == png_child_text_box) {
        picture = static_cast<std::uint32_t>(child_property(child, "PngControl_BackImage"));
    } else if (type == png_child_button) {
        picture = state_image(child, child_property(child, "Orvan_DrawState"));
    }
    if (type == png_child_text_box) {
        std::int64_t fill = child_property(child, "PngControl_BackColor");
        if (!is_none(fill)) {
            surface.fillRect(QRectF(x, y, cw, ch),
                             argb_colour(to_argb(fill, child_property(child, "PngControl_BackAlpha"))));
        }
    }
    if (const QImage* image = picture_image(picture)) {
        const double iw = image->width();
        const double ih = image->height();
        if (placement == png_place_stretch) {
            surface.drawImage(QRectF(x, y, cw, ch), *image);
        } else if (placement == png_place_fit) {
            FittedSize f = fit_size(static_cast<int>(iw), static_cast<int>(ih), cw, ch);
            // The fitted picture is centred: for a 100 by 50 child and a fitted size of 50 by 50,
            // dx is 25 and dy 0.
            int dx = (cw - f.width) / 2;
            int dy = (ch - f.height) / 2;
            surface.drawImage(QRectF(x + dx, y + dy, f.width, f.height), *image);
        } else if (iw - cw > 0.0000001 || ih - ch > 0.0000001) {
            // Larger than the child: its top-left part only, and nothing else for this child.
            surface.drawImage(QPointF(x, y), *image, QRectF(0, 0, cw, ch));
            return;
        } else {
            // An image no larger than the child is drawn at its own size at the corner.
            surface.drawImage(QPointF(x, y), *image);
        }
    }
    // Only text boxes get a fill, a frame and text.
    if (type != png_child_text_box) {
        return;
    }
    std::int64_t frame = child_property(child, "PngControl_OrderColor");
    if (!is_none(frame)) {
        surface.save();
        surface.setPen(
            QPen(argb_colour(to_argb(frame, child_property(child, "PngControl_OrderAlpha"))), 1.0));
        surface.setBrush(Qt::NoBrush);
        surface.drawRect(QRectF(x, y, cw, ch));
        surface.restore();
    }
    std::string text = window_text(child);
    if (!text.empty()) {
        // The text is inset 2 pixels on each side: a 100 by 24 box sets it in 96 by 20 at (x+2,
        // y+2).
        draw_text(surface, QRectF(x + 2, y + 2, cw - 4, ch - 4), text, child);
    }
}

void draw_caret(QWidget* window, QWidget* text_box, QPainter& surface) {
    if (window == nullptr || text_box == nullptr) {
        return;
    }
    QPoint corner = text_box->mapTo(window, QPoint(0, 0));
    // The cursor rectangle is in the box's own coordinates; caret_line gets the box's corner in
    // the window alongside it.
    int caret_x = text_box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    CaretLine line = caret_line(corner.x(), corner.y(), text_box->frameGeometry().height(), caret_x);
    surface.save();
    // A 1-pixel line in colour 0 at full alpha.
    surface.setPen(QPen(argb_colour(to_argb(0, 255)), 1.0));
    surface.drawLine(QPointF(line.x, line.top), QPointF(line.x, line.bottom));
    surface.restore();
}

void install_qt_graphics_layer() {
    // The graphics layer is set once per run; later calls return at once.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    GraphicsLayer layer;
    // An empty family never counts as installed; others are matched case-insensitively against
    // Qt's font database.
    layer.family_installed = [](const std::string& family) {
        return !family.empty() && QFontDatabase::families().contains(to_qt(family), Qt::CaseInsensitive);
    };
    layer.line_height = [](const FontDescription& font) {
        return static_cast<float>(QFontMetricsF(qt_font(font)).lineSpacing());
    };
    set_graphics_layer(std::move(layer));
}

} // namespace pc::ui
