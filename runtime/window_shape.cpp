#include "runtime/window_shape.h"

#include "runtime/window.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

namespace pc::ui {

ClientSize client_size(const Window& window) {
    QSize size = window.widget()->size();
    return {size.width(), size.height()};
}

void set_round_rect_region(Window& window, int width, int height, int corner_width, int corner_height) {
    QPainterPath path;
    // The corner is given as the ellipse's width and height; Qt takes its radii and shrinks them to fit.
    path.addRoundedRect(QRectF(0, 0, width, height), corner_width / 2.0, corner_height / 2.0);
    window.widget()->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace pc::ui
