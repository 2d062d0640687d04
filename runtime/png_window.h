#pragma once
// The routines behind PngControl (core/png_control.h): composing a window's picture, presenting it
// as the window's whole image with per-pixel alpha, and the caret blink of the focused text box.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace pc::ui {

inline constexpr int png_caret_timer_id = 64;
inline constexpr int png_caret_period_ms = 500;

// One per process, shared by every layered picture window: only one text box shows the caret.
struct PngCaretState {
    QPointer<QWidget> caret_parent;   // the window whose focused text box shows the caret
    QPointer<QWidget> caret_window;   // that text box
    std::uint32_t cached_picture = 0; // the caret parent's last composition, owned here
    int caret_visible = 0;
};
PngCaretState& png_caret_state();

// Composes the window: background stretched over its outer size, marked children on top. With
// return_only the picture goes to the caller; otherwise it is presented and then disposed, or
// kept as the cached picture when the window is the caret parent (0 is returned).
std::uint32_t compose(QWidget* window, bool return_only);
// Makes the picture (at its own size, cut to the window) the window's whole image; nothing for
// no window or no picture.
void present(QWidget* window, std::uint32_t picture, bool with_caret);
// The caret timer: re-presents the cached picture with and without the caret in turn.
void blink_caret(QWidget* window, int timer_id);

// What the window shows: its last presented image (null before the first), and how many times
// it has been presented.
QImage png_presented_image(const QWidget* window);
int png_present_count(const QWidget* window);

} // namespace pc::ui
