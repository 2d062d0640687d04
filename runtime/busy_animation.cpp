#include "runtime/busy_animation.h"

#include "runtime/window.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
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
    auto* timer = new QTimer(label);
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, label, [label, step] {
        *step = (*step + 1) % spokes;
        label->setPixmap(spinner_frame(label->size(), *step));
    });
    label->setPixmap(spinner_frame(label->size(), 0));
    timer->start(frame_milliseconds);
}

} // namespace pc::ui
