#pragma once
// The graphics layer's objects behind 32-bit handles: fonts, string formats and font families of
// the drawing layer, and the device fonts that windows hand out. The drawing code that knows Qt
// turns a handle into its description when it draws; everything here is plain values, so the
// handle classes can be used and tested without a display. Handles are never reused in a run,
// and 0 always means no object.
#include <cstdint>
#include <functional>
#include <string>

namespace pc {

// The drawing layer's status numbers: what every gdip_* call returns, and what the layered controls
// and their tests compare against.
enum GdipStatus : int {
    gdip_ok = 0,
    gdip_invalid_parameter = 2,
    gdip_not_implemented = 6,
    gdip_font_family_not_found = 14,
};

// Font style bits and units.
inline constexpr int font_style_bold = 1;
inline constexpr int font_style_italic = 2;
inline constexpr int font_style_underline = 4;
inline constexpr int font_style_strikeout = 8;
inline constexpr int unit_world = 0;
inline constexpr int unit_display = 1;
inline constexpr int unit_pixel = 2;
inline constexpr int unit_point = 3;
inline constexpr int unit_inch = 4;
inline constexpr int unit_document = 5;
inline constexpr int unit_millimetre = 6;

struct FontDescription {
    std::string family; // GBK
    float size = 0;
    int style = 0;
    int unit = unit_point;
};

struct StringFormatDescription {
    int flags = 0;
    int language = 0;
    int alignment = 0;      // 0 near, 1 centre, 2 far
    int line_alignment = 0; // the same, vertically
};

// A device font's description: a 60-byte record, the size in which it is stored and handed around.
struct LogFont {
    std::int32_t height = 0; // negative: character height; positive: cell height
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strike_out = 0;
    std::uint8_t char_set = 0;
    std::uint8_t out_precision = 0;
    std::uint8_t clip_precision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitch_and_family = 0;
    std::string face_name; // GBK, at most 31 bytes
};

// Which font families are installed and how tall a font's lines are; the layer that draws
// installs these. Without a matcher every non-empty name counts as installed, and without a
// measurer a font's height cannot be asked.
struct GraphicsLayer {
    std::function<bool(const std::string& family)> family_installed;
    std::function<float(const FontDescription& font)> line_height;
};
void set_graphics_layer(GraphicsLayer layer);

// Font families.
int gdip_create_font_family(const std::string& name, std::uint32_t& family);
int gdip_delete_font_family(std::uint32_t family);
// Null for no such family.
const std::string* gdip_font_family_name(std::uint32_t family);

// Fonts: made from a family, a size, style bits and a unit. Refused (font 0) for family 0 or a
// size that is not positive.
int gdip_create_font(std::uint32_t family, float size, int style, int unit, std::uint32_t& font);
int gdip_delete_font(std::uint32_t font);
const FontDescription* gdip_font(std::uint32_t font);
int gdip_font_height(std::uint32_t font, float& height);

// String formats.
int gdip_create_string_format(int flags, int language, std::uint32_t& format);
int gdip_delete_string_format(std::uint32_t format);
int gdip_set_string_format_align(std::uint32_t format, int alignment);
int gdip_set_string_format_line_align(std::uint32_t format, int alignment);
const StringFormatDescription* gdip_string_format(std::uint32_t format);

// Device fonts.
std::uint32_t gdi_create_font(const LogFont& description);
bool gdi_delete_font(std::uint32_t font);
// False, leaving `description` alone, for no such font.
bool gdi_font_description(std::uint32_t font, LogFont& description);

// How many drawing-layer objects (fonts, formats, families) exist: each is deleted exactly once.
std::size_t gdip_live_objects();

} // namespace pc
