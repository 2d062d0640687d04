#pragma once
// Layered windows: translucency, a colour key that makes one colour fully transparent, and mouse
// input passing through. The state is held as one extended-style word (the bit numbers below), so
// that a window property can save it and give it back as one number.
#include <cstdint>

namespace pc::ui {

class Window;

// Mouse input passes through the window (Qt::WindowTransparentForInput and
// Qt::WA_TransparentForMouseEvents).
inline constexpr std::uint32_t ex_style_transparent = 0x20;
// The window's translucency and colour key are in effect; without it the window is opaque.
inline constexpr std::uint32_t ex_style_layered = 0x80000;

// The bits above that the window has; no other bit is ever set.
std::uint32_t extended_style(const Window& window);
// Gives the window exactly the bits above that `style` has; other bits are ignored. Clearing the
// layered bit makes the window opaque again and drops its colour key.
void set_extended_style(Window& window, std::uint32_t style);

// Which parts of set_layered_attributes apply.
inline constexpr std::uint32_t layered_use_colour_key = 1;
inline constexpr std::uint32_t layered_use_alpha = 2;

// Opacity alpha/255 when `flags` has layered_use_alpha (else opaque); with layered_use_colour_key
// the pixels of `colour_key` (0x00BBGGRR) become fully transparent, as the window looks when this
// is called and again after every show and resize. False, changing nothing, when the window is not
// layered.
bool set_layered_attributes(Window& window, std::uint32_t colour_key, std::uint8_t alpha,
                            std::uint32_t flags);

} // namespace pc::ui
