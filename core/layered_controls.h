#pragma once
// The arithmetic and state of the child controls that a layered picture window draws itself:
// pictures, four-state buttons and text boxes, told apart by the window properties below.
#include <cstdint>

namespace pc {

// Child types, in the child's PngControl_Type.
inline constexpr int png_child_picture = 2;
inline constexpr int png_child_button = 3;
inline constexpr int png_child_text_box = 4;

// Placements, in PngControl_BackType; any other value is the picture's natural size.
inline constexpr int png_place_stretch = 1;
inline constexpr int png_place_fit = 2;

// Button states, in Orvan_DrawState.
inline constexpr int button_normal = 0;
inline constexpr int button_over = 1;
inline constexpr int button_pressed = 2;
inline constexpr int button_disabled = 3;

// The messages a button's state follows, by number: the runtime turns mouse and enable events into
// these, and the state machine below reads nothing else.
inline constexpr std::uint32_t msg_enable = 0x000A;
inline constexpr std::uint32_t msg_mouse_move = 0x0200;
inline constexpr std::uint32_t msg_left_down = 0x0201;
inline constexpr std::uint32_t msg_left_up = 0x0202;
inline constexpr std::uint32_t msg_mouse_leave = 0x02A3;

struct FittedSize {
    int width = 0;
    int height = 0;
};
// The picture's size shrunk, proportions kept up to the cut, to fit the box; never enlarged.
FittedSize fit_size(int width, int height, int box_width, int box_height);

// A colour 0x00BBGGRR with an alpha (its low 8 bits) as 0xAARRGGBB; the colour's top byte is ignored.
std::uint32_t to_argb(std::int64_t colour, std::int64_t alpha);

// The property holding a button's picture for a state (OverlImage for 1, DownImage for 2,
// DisableImage for 3), null for any other state; the normal picture stands in when it is absent.
const char* state_image_property(std::int64_t state);
inline constexpr const char* normal_image_property = "PngControl_NormalImage";

// A button's state after a message: `enabled` is whether the button is enabled (for msg_enable,
// its new enabled state). `changed` says whether the window must be composed again (a move in
// state 1 or 2 changes nothing, and also asks for no leave notice). A disabled button takes no
// mouse input, so the mouse never changes it: it keeps its disabled picture until enabled again.
int button_next_state(int state, std::uint32_t message, bool enabled, bool& changed);

// The caret line of a text box whose top-left corner is (box_x, box_y) in the window and whose
// outer height is box_height, for a caret at caret_x in the box: 12 pixels high, vertically centred.
struct CaretLine {
    int x = 0;
    int top = 0;
    int bottom = 0;
};
CaretLine caret_line(int box_x, int box_y, int box_height, int caret_x);

} // namespace pc
