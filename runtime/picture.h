#pragma once
// Picture boxes: a QLabel in the form that shows an image given as the bytes of an image file.
#include <string>

namespace pc::ui {

class Window;

// Shows the image in the control, scaled down to fit it when larger; bytes that are empty or not
// an image clear the picture. True when the bytes decoded as an image and are shown.
bool show_picture(Window& window, const char* control, const std::string& image_bytes);

// Width and height of the image the control shows; 0, 0 when it shows none.
struct PictureSize {
    int width = 0;
    int height = 0;
};
PictureSize picture_size(const Window& window, const char* control);

} // namespace pc::ui
