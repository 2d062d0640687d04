/*
 * Shows the bytes of an image file in a QLabel control and reports the size of what it shows.
 * picture_size reads the label's pixmap back, so it gives the size after any scaling.
 */
#include "runtime/picture.h"

#include "runtime/window.h"

#include <QLabel>
#include <QPixmap>

namespace pc::ui {

bool show_picture(Window& window, const char* control, const std::string& image_bytes) {
    auto* label = qobject_cast<QLabel*>(window.control(control));
    // A missing control, or one that is not a QLabel, fails and leaves everything as it was.
    if (label == nullptr) {
        return false;
    }
    QPixmap picture;
    if (image_bytes.empty() || !picture.loadFromData(reinterpret_cast<const uchar*>(image_bytes.data()),
                                                     static_cast<uint>(image_bytes.size()))) {
        // Empty or undecodable bytes also clear what the label showed before.
        label->clear();
        return false;
    }
    // Only a picture wider or taller than the label is scaled, keeping its proportions; a smaller
    // one is shown at its own size.
    if (picture.width() > label->width() || picture.height() > label->height()) {
        // Codes are black and white squares: no smoothing, so the modules stay sharp.
        picture = picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    label->setPixmap(picture);
    return true;
}

PictureSize picture_size(const Window& window, const char* control) {
    auto* label = qobject_cast<QLabel*>(window.control(control));
    if (label == nullptr) {
        return {};
    }
    const QPixmap picture = label->pixmap();
    if (picture.isNull()) {
        return {};
    }
    return {picture.width(), picture.height()};
}

} // namespace pc::ui
