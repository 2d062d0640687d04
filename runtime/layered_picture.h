#pragma once
// Decoded pictures known by a handle, as the layered picture windows keep them in window
// properties. Handles are never reused in a run; 0 is no picture.
#include <QImage>
#include <cstdint>
#include <string>

namespace pc::ui {

std::uint32_t picture_from_image(const QImage& image);
// Null for no such picture.
const QImage* picture_image(std::uint32_t picture);
void picture_dispose(std::uint32_t picture);
// How many pictures exist.
std::size_t picture_count();

// Decodes an image file (PNG, JPEG, ...) into a 32-bit ARGB picture owned by the caller; 0 when
// the bytes are not a picture. The bytes pass through a temporary memory-block stream, decoded
// completely before it goes.
std::uint32_t load_image_bytes(const std::string& bytes);

} // namespace pc::ui

namespace pc::ui {

// The bytes of a file compiled into the program (":/forms/images/...", say); empty when missing.
std::string resource_bytes(const char* path);

} // namespace pc::ui
