/*
 * Maps picture sizes, colours, button messages and caret positions to what the layered window
 * draws, holding no state of its own: each function derives its result from its arguments alone.
 * Geometry comes from fit_size and caret_line, the colour and picture from to_argb and
 * state_image_property, and button_next_state steps a button through its four states one message
 * at a time.
 */
#include "core/layered_controls.h"

namespace pc {

// Width is cut first, then height. Example: 400x300 in a 200x200 box gives 200x150, and the second
// step leaves it alone. 100x400 in the same box passes the first step and becomes 50x200.
FittedSize fit_size(int width, int height, int box_width, int box_height) {
    FittedSize f{width, height};
    // 64-bit products: a large picture must not overflow on its way to the cut.
    if (width > box_width) {
        f.width = box_width;
        f.height = static_cast<int>(static_cast<std::int64_t>(height) * box_width / width);
    }
    if (f.height > box_height) {
        f.width = static_cast<int>(static_cast<std::int64_t>(f.width) * box_height / f.height);
        f.height = box_height;
    }
    return f;
}

std::uint32_t to_argb(std::int64_t colour, std::int64_t alpha) {
    auto c = static_cast<std::uint32_t>(colour);
    // Red sits in the low byte of the input and moves to bits 16-23. Example: colour 0x0000FF with
    // alpha 255 gives 0xFFFF0000.
    std::uint32_t red = c & 0xFF;
    std::uint32_t green = (c >> 8) & 0xFF;
    std::uint32_t blue = (c >> 16) & 0xFF;
    return ((static_cast<std::uint32_t>(alpha) & 0xFF) << 24) | (red << 16) | (green << 8) | blue;
}

const char* state_image_property(std::int64_t state) {
    switch (state) {
    case button_over:
        return "PngControl_OverlImage";
    case button_pressed:
        return "PngControl_DownImage";
    case button_disabled:
        return "PngControl_DisableImage";
    default:
        return nullptr;
    }
}

int button_next_state(int state, std::uint32_t message, bool enabled, bool& changed) {
    changed = true;
    // The enabled check comes before the switch, so a disabled button ignores every message except
    // msg_enable.
    if (!enabled && message != msg_enable) {
        changed = false;
        return state;
    }
    switch (message) {
    case msg_mouse_move:
        if (state == button_over || state == button_pressed) {
            changed = false;
            return state;
        }
        return button_over;
    case msg_mouse_leave:
        return button_normal;
    case msg_left_down:
        return button_pressed;
    case msg_left_up:
        // Only a release that follows a press in the button leaves it in the over state. A release
        // that began elsewhere returns it to normal.
        return state == button_pressed ? button_over : button_normal;
    case msg_enable:
        return enabled ? button_normal : button_disabled;
    default:
        changed = false;
        return state;
    }
}

CaretLine caret_line(int box_x, int box_y, int box_height, int caret_x) {
    int x = box_x + caret_x + 5;
    // Example: a box 20 pixels high gives top = box_y + 4 and bottom = box_y + 16. The x position
    // is 5 pixels right of box_x + caret_x.
    int top = box_y + (box_height - 12) / 2;
    return {x, top, top + 12};
}

} // namespace pc
