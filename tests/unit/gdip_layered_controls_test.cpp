/*
 * Checks the layered-control helpers as plain functions with fixed inputs and exact outputs:
 * fitting an image into a box, packing a colour and an alpha into one value, looking up the
 * property for a button state, stepping the button state on mouse messages, and placing the caret
 * line.
 */
#include "core/layered_controls.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace pc;

TEST(LayeredControls, FitSize) {
    struct Case {
        // Image width and height, box width and height, then the expected fitted size; 100x300 in
        // a 100x100 box gives 33x100, since 100*100/300 is 33.3 and truncates to 33.
        int w, h, bw, bh, fw, fh;
    } cases[] = {
        {50, 50, 100, 100, 50, 50},   {200, 100, 100, 100, 100, 50}, {100, 300, 100, 100, 33, 100},
        {300, 300, 100, 50, 50, 50},  {0, 0, 10, 10, 0, 0},          {100000, 1, 10, 10, 10, 0},
        {46341, 46341, 100, 1, 1, 1},
    };
    // The last two cases use extreme sizes: 100000x1 into 10x10 brings the height down to 0, and
    // 46341 squared is past INT_MAX, yet the result is still 1x1.
    for (const Case& c : cases) {
        FittedSize f = fit_size(c.w, c.h, c.bw, c.bh);
        EXPECT_EQ(f.width, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(f.height, c.fh) << c.w << "x" << c.h;
    }
}

TEST(LayeredControls, ToArgb) {
    EXPECT_EQ(to_argb(0, 255), 0xFF000000u);
    // The colour's low byte lands in the red position, so 0x0000FF with alpha 128 becomes
    // 0x80FF0000 and the three colour bytes come out reversed.
    EXPECT_EQ(to_argb(0x0000FF, 128), 0x80FF0000u);
    EXPECT_EQ(to_argb(0xFF123456, 0x1FF), 0xFF563412u); // top byte of the colour, high bits of alpha ignored
    EXPECT_EQ(to_argb(-1, 0), 0x00FFFFFFu);
}

TEST(LayeredControls, StateImages) {
    EXPECT_STREQ(state_image_property(1), "PngControl_OverlImage");
    EXPECT_STREQ(state_image_property(2), "PngControl_DownImage");
    EXPECT_STREQ(state_image_property(3), "PngControl_DisableImage");
    EXPECT_EQ(state_image_property(0), nullptr);
    // Only states 1 to 3 have an image property; 0 and anything above 3 give null.
    EXPECT_EQ(state_image_property(4), nullptr);
}

TEST(LayeredControls, ButtonStates) {
    struct Step {
        std::uint32_t message;
        bool enabled;
        int state;
        bool changed;
    };
    auto run = [](std::initializer_list<Step> steps) {
        // Each run starts at state 0, the button at rest, and passes each returned state into the
        // next call.
        int state = 0;
        for (const Step& s : steps) {
            bool changed = false;
            state = button_next_state(state, s.message, s.enabled, changed);
            EXPECT_EQ(state, s.state) << std::hex << s.message;
            EXPECT_EQ(changed, s.changed) << std::hex << s.message;
        }
    };
    // Pressed and released over itself ends over it; moves while pressed change nothing.
    run({{msg_mouse_move, true, 1, true},
         {msg_mouse_move, true, 1, false},
         {msg_left_down, true, 2, true},
         {msg_mouse_move, true, 2, false},
         {msg_left_up, true, 1, true},
         {msg_mouse_leave, true, 0, true}});
    // A release with no press before it stays at 0 but still reports a change; a message that is
    // none of the named ones leaves both the state and the flag alone.
    run({{msg_left_up, true, 0, true}, {0x0100, true, 0, false}});
    // Disabled, the mouse changes nothing; enabled again, the button is at rest.
    run({{msg_enable, false, 3, true},
         {msg_mouse_move, false, 3, false},
         {msg_left_down, false, 3, false},
         {msg_left_up, false, 3, false},
         {msg_mouse_leave, false, 3, false},
         {msg_enable, true, 0, true},
         {msg_mouse_move, true, 1, true}});
}

TEST(LayeredControls, CaretLine) {
    CaretLine line = caret_line(10, 30, 20, 7);
    EXPECT_EQ(line.x, 22);
    EXPECT_EQ(line.top, 34);
    EXPECT_EQ(line.bottom, 46);
    // A box lower than the caret: the cut goes toward zero.
    EXPECT_EQ(caret_line(0, 0, 5, 0).top, -3);
}
