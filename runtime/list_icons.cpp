#include "runtime/list_icons.h"

#include "runtime/list_view.h"
#include "runtime/window.h"

#include <QImage>
#include <QPixmap>

namespace pc::ui {

bool list_set_row_picture(Window& window, const char* name, int row, const std::string& picture_bytes) {
    TextRowsModel* model = list_model(window.control(name));
    if (model == nullptr) {
        return false;
    }
    QImage image;
    if (picture_bytes.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(picture_bytes.data()),
                                                     static_cast<int>(picture_bytes.size()))) {
        model->set_row_icon(row, QIcon());
        return false;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    model->set_row_icon(row, QIcon(QPixmap::fromImage(
                                 image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    return true;
}

bool list_row_has_picture(const Window& window, const char* name, int row) {
    TextRowsModel* model = list_model(window.control(name));
    return model != nullptr && model->data(model->index(row, 0), Qt::DecorationRole).isValid();
}

} // namespace pc::ui
