/*
 * Decodes picture bytes into icons of a fixed size held in a shared image list, and hands them to
 * a list view's model as row decorations. image_list_add makes every pixel matching the top-left
 * one transparent before scaling. list_set_row_image copies the chosen icon into the
 * TextRowsModel, which shows it before column 0.
 */
#include "runtime/list_icons.h"

#include "runtime/list_view.h"
#include "runtime/window.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace pc::ui {

struct ImageListPictures {
    int width = 0;
    int height = 0;
    std::vector<QIcon> pictures;
};

ImageList image_list_create(int width, int height) {
    auto list = std::make_shared<ImageListPictures>();
    list->width = width;
    list->height = height;
    return list;
}

int image_list_add(const ImageList& list, const std::string& picture_bytes) {
    QImage image;
    if (list == nullptr || picture_bytes.empty() ||
        !image.loadFromData(reinterpret_cast<const uchar*>(picture_bytes.data()),
                            static_cast<int>(picture_bytes.size()))) {
        return -1;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Only an exact ARGB match becomes transparent; a pixel that differs by one unit in any
    // channel stays opaque.
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    list->pictures.emplace_back(QPixmap::fromImage(
        image.scaled(list->width, list->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return static_cast<int>(list->pictures.size()) - 1;
}

void list_set_row_image(Window& window, const char* name, int row, const ImageList& list, int index) {
    TextRowsModel* model = list_model(window.control(name));
    if (model == nullptr) {
        return;
    }
    // A null list, or an index the list does not hold, sets a null icon, which data() treats as no
    // picture.
    const bool held =
        list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->pictures.size();
    model->set_row_icon(row, held ? list->pictures[static_cast<std::size_t>(index)] : QIcon());
}

bool list_row_has_picture(const Window& window, const char* name, int row) {
    TextRowsModel* model = list_model(window.control(name));
    return model != nullptr && model->data(model->index(row, 0), Qt::DecorationRole).isValid();
}

} // namespace pc::ui
