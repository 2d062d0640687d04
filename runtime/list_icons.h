#pragma once
// Pictures before the first cell of a list view's rows, as an image list of 32 x 32 pictures
// would show them.
#include <string>

namespace pc::ui {

class Window;

// Decodes picture file bytes (PNG, JPEG, BMP, ...), makes the colour of its top-left pixel
// transparent, fits it to 32 x 32 and shows it before the row's first cell. False when the bytes are
// no picture (the row then has none).
bool list_set_row_picture(Window& window, const char* name, int row, const std::string& picture_bytes);
// Whether the row shows a picture.
bool list_row_has_picture(const Window& window, const char* name, int row);

} // namespace pc::ui
