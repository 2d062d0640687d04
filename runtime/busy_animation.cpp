#include "runtime/busy_animation.h"

#include "runtime/window.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <array>
#include <memory>

namespace pc::ui {
namespace {

constexpr int spokes = 12;
constexpr int frame_milliseconds = 80;

// One frame: twelve spokes with the brightest at `step`, fading behind it. No white is drawn, since
// white is the wait window's transparent colour.
QPixmap spinner_frame(QSize size, int step) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    const double radius = std::min(size.width(), size.height()) / 2.0;
    for (int i = 0; i < spokes; ++i) {
        const int age = (step - i + spokes) % spokes;
        QColor colour(0x1e, 0x88, 0xe5);
        colour.setAlpha(255 - age * (200 / spokes));
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(-radius * 0.06, -radius * 0.9, radius * 0.12, radius * 0.35), 4, 4);
        painter.restore();
    }
    return pixmap;
}

} // namespace

void start_busy_animation(Window& window, const char* control) {
    auto* label = qobject_cast<QLabel*>(window.control(control));
    if (label == nullptr) {
        return;
    }
    // The twelve frames are drawn once, at the label's size, and drawn again only when that changes:
    // the window thread stays free for the page the run fills.
    struct Frames {
        QSize size;
        std::array<QPixmap, spokes> pixmaps;
        int step = 0;
    };
    auto frames = std::make_shared<Frames>();
    auto show_step = [label, frames] {
        if (frames->size != label->size()) {
            frames->size = label->size();
            for (int i = 0; i < spokes; ++i) {
                frames->pixmaps[static_cast<std::size_t>(i)] = spinner_frame(frames->size, i);
            }
        }
        label->setPixmap(frames->pixmaps[static_cast<std::size_t>(frames->step)]);
    };
    auto* timer = new QTimer(label);
    QObject::connect(timer, &QTimer::timeout, label, [frames, show_step] {
        frames->step = (frames->step + 1) % spokes;
        show_step();
    });
    show_step();
    timer->start(frame_milliseconds);
}

} // namespace pc::ui
