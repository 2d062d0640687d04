#pragma once
// A top-level window whose whole look is a picture composed here: a background stretched over the
// window with its marked child controls drawn on top, shown with per-pixel alpha so that the
// transparent parts show what lies behind the window.
//
// The object only names its window; its operations act on real windows and so are defined by the
// runtime (runtime/png_window.cpp). Windows are known by their runtime handle
// (ui::window_handle), pictures by their picture handle (runtime/layered_picture.h); 0 is none.
#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// The message that closes a PngControl window (send_message).
inline constexpr std::uint32_t png_close_message = 0x0010;

class PngControl {
  public:
    // Leaves the window, its properties, its timer and its pictures as they are.
    void destroy() {}
    PngControl copy() const {
        PngControl c;
        c.window_ = window_;
        return c;
    }
    // Makes the window layered, gives it its caret and, once per window, the 500 ms caret timer.
    // False, changing nothing, when the window does not exist.
    bool attach(std::uintptr_t window);
    // Sets the window's background (the earlier one is not disposed) and composes the window.
    // False for picture 0 or no window.
    bool set_back_image(std::uint32_t picture);
    // set_back_image of the decoded image file; false when the bytes are not a picture.
    bool set_back_image_bytes(const std::string& bytes);
    // Takes over the marked children's input, then composes the window.
    void activate();
    // Places the window in screen pixels; an omitted value keeps the window's own.
    void move(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt,
              std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
              std::optional<bool> no_redraw = std::nullopt);
    std::uintptr_t handle() const { return window_; }
    bool is_window() const;
    // Delivers a message to the window and returns its answer, always 0: png_close_message closes
    // the window, and every other message is ignored.
    std::intptr_t send_message(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

  private:
    std::uintptr_t window_ = 0;
};

// The skin of the mini window: created empty at start-up, destroyed at exit.
void create_mini_window_skin();
void destroy_mini_window_skin();
// Created on first use should it be asked for outside that span.
PngControl& mini_window_skin();

} // namespace pc
