/*
 * Keeps decoded images in one process-wide table keyed by numeric handles, which the layered
 * picture windows store and look up; disposing erases the entry. load_image_bytes decodes bytes
 * into a premultiplied 32-bit image and registers it, and resource_bytes reads a file through Qt's
 * file API.
 */
#include "runtime/layered_picture.h"

#include "core/global_stream.h"

#include <map>

namespace pc::ui {
namespace {

struct Pictures {
    std::uint32_t next = 1;
    std::map<std::uint32_t, QImage> images;
};

Pictures& pictures() {
    static Pictures p;
    return p;
}

} // namespace

std::uint32_t picture_from_image(const QImage& image) {
    Pictures& p = pictures();
    // When the counter wraps past its largest value it is set back to 1, since 0 means no picture.
    if (p.next == 0) {
        p.next = 1;
    }
    std::uint32_t handle = p.next++;
    p.images.emplace(handle, image);
    return handle;
}

const QImage* picture_image(std::uint32_t picture) {
    auto it = pictures().images.find(picture);
    return it == pictures().images.end() ? nullptr : &it->second;
}

void picture_dispose(std::uint32_t picture) {
    pictures().images.erase(picture);
}

std::size_t picture_count() {
    return pictures().images.size();
}

std::uint32_t load_image_bytes(const std::string& bytes) {
    GlobalStream temporary;
    MemoryStream* stream = temporary.create(bytes);
    if (stream == nullptr) {
        return 0;
    }
    // Sized to the stream, then cut to what the read returned, so a short read leaves no trailing
    // zero bytes.
    std::string data(temporary.size(), '\0');
    data.resize(stream->read(data.data(), data.size()));
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()))) {
        return 0;
    }
    // Every picture has one frame: an animated file is shown still, at its first frame.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    temporary.release();
    return picture_from_image(argb);
}

} // namespace pc::ui

#include <QFile>

namespace pc::ui {

std::string resource_bytes(const char* path) {
    QFile file(QString::fromUtf8(path));
    // A missing or unreadable file gives the same empty string as an empty file.
    if (!file.open(QFile::ReadOnly)) {
        return {};
    }
    QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

} // namespace pc::ui
