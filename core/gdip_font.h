#pragma once
// Owns one font of the graphics layer, made from a family name or from a window's device font.
#include <cstdint>
#include <string>

namespace pc {

// A window as far as fonts go: its answer to "which font do you draw with?" (a device-font
// handle from gdi_create_font, 0 when it has none of its own).
class FontWindow {
  public:
    virtual ~FontWindow() = default;
    virtual std::uint32_t font() const = 0;
};

class GdipFont {
  public:
    GdipFont() = default;
    ~GdipFont() { destroy(); }
    GdipFont(const GdipFont&) = delete;
    GdipFont& operator=(const GdipFont&) = delete;

    void destroy() { release(); }
    void release();
    int create(const std::string& family, float size, int style, int unit);
    // Our device contexts are known by the device font selected into them.
    int from_dc(std::uint32_t device_context);
    std::uint32_t from_window(const FontWindow& window);
    // The new font's handle, 0 when none; handle 0 leaves the object as it was.
    std::uint32_t from_hfont(std::uint32_t device_font);
    std::uint32_t handle() const { return gdip_handle_; }
    void set_handle(std::uint32_t handle);
    int style(int& out) const;
    int size(float& out) const;
    int unit(int& out) const;
    int height(std::uint32_t graphics, float& out) const;

  private:
    std::uint32_t gdip_handle_ = 0;
};

// The style bits a device font's description gives: bold only for weights 600 and 700, the
// other bits only for bytes that are exactly 1.
int font_style_of(std::int32_t weight, std::uint8_t italic, std::uint8_t underline, std::uint8_t strike_out);

} // namespace pc
