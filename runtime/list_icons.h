#pragma once
// Pictures before the first cell of a list view's rows, taken by index from an image list.
#include <memory>
#include <string>

namespace pc::ui {

class Window;

// The decoded pictures of one image list, all of its size.
struct ImageListPictures;
using ImageList = std::shared_ptr<ImageListPictures>;

// An empty image list whose pictures are `width` x `height` pixels.
ImageList image_list_create(int width, int height);
// Decodes picture file bytes (PNG, JPEG, BMP, ...), makes the colour of its top-left pixel
// transparent, fits it to the list's size and appends it. Its index, or -1 when the bytes are no
// picture (nothing is added).
int image_list_add(const ImageList& list, const std::string& picture_bytes);

// Shows picture `index` of `list` before the row's first cell; -1 (or an index the list does not
// hold) leaves the row without a picture.
void list_set_row_image(Window& window, const char* name, int row, const ImageList& list, int index);
// Whether the row shows a picture.
bool list_row_has_picture(const Window& window, const char* name, int row);

} // namespace pc::ui
