/*
 * Wraps one font handle of the handle tables, made from a family name with a size, style and unit,
 * or from a device font's description at its pixel height. Each way of making a font ends in
 * set_handle, which releases the owned font first, so the object owns at most one. The getters
 * read the description stored for the handle.
 */
#include "core/gdip_font.h"

#include "core/gdip_font_family.h"
#include "core/gdip_objects.h"

#include <cstdlib>

namespace pc {

int font_style_of(std::int32_t weight, std::uint8_t italic, std::uint8_t underline, std::uint8_t strike_out) {
    int style = 0;
    // Heavier weights (800, 900) are not taken as bold: the console's fonts never use them.
    if (weight == 600 || weight == 700) {
        style |= font_style_bold;
    }
    if (italic == 1) {
        style |= font_style_italic;
    }
    if (underline == 1) {
        style |= font_style_underline;
    }
    if (strike_out == 1) {
        style |= font_style_strikeout;
    }
    return style;
}

void GdipFont::release() {
    if (gdip_handle_ != 0) {
        gdip_delete_font(gdip_handle_);
    }
    gdip_handle_ = 0;
}

int GdipFont::create(const std::string& family, float size_value, int style_bits, int unit_value) {
    GdipFontFamily temporary;
    // A name that is not installed leaves the family handle 0, so gdip_create_font fails and the
    // object ends with handle 0.
    temporary.from_name(family);
    std::uint32_t font = 0;
    int status = gdip_create_font(temporary.handle(), size_value, style_bits, unit_value, font);
    set_handle(font);
    return status;
}

int GdipFont::from_dc(std::uint32_t device_context) {
    LogFont description;
    // A device context is known by its device font, so an unknown one is rejected before any font
    // is made.
    if (!gdi_font_description(device_context, description)) {
        set_handle(0);
        return gdip_invalid_parameter;
    }
    from_hfont(device_context);
    // from_hfont leaves handle 0 when the font is refused, which maps to invalid parameter.
    return gdip_handle_ != 0 ? gdip_ok : gdip_invalid_parameter;
}

std::uint32_t GdipFont::from_window(const FontWindow& window) {
    return from_hfont(window.font());
}

std::uint32_t GdipFont::from_hfont(std::uint32_t device_font) {
    if (device_font == 0) {
        return 0;
    }
    LogFont description;
    gdi_font_description(device_font, description);
    int style_bits =
        font_style_of(description.weight, description.italic, description.underline, description.strike_out);
    GdipFontFamily family;
    family.from_name(description.face_name);
    // A character height (negative) and a cell height (positive) are both taken as the pixel size.
    auto pixels = static_cast<float>(std::abs(static_cast<long long>(description.height)));
    std::uint32_t font = 0;
    gdip_create_font(family.handle(), pixels, style_bits, unit_pixel, font);
    set_handle(font);
    return font;
}

void GdipFont::set_handle(std::uint32_t handle) {
    release();
    gdip_handle_ = handle;
}

int GdipFont::style(int& out) const {
    const FontDescription* d = gdip_font(gdip_handle_);
    // Handle 0 or a released handle has no description, hence invalid parameter.
    if (d == nullptr) {
        return gdip_invalid_parameter;
    }
    out = d->style;
    return gdip_ok;
}

int GdipFont::size(float& out) const {
    const FontDescription* d = gdip_font(gdip_handle_);
    if (d == nullptr) {
        return gdip_invalid_parameter;
    }
    out = d->size;
    return gdip_ok;
}

int GdipFont::unit(int& out) const {
    const FontDescription* d = gdip_font(gdip_handle_);
    if (d == nullptr) {
        return gdip_invalid_parameter;
    }
    out = d->unit;
    return gdip_ok;
}

// Our surfaces all have the screen's resolution, so the graphics object does not change the answer.
int GdipFont::height(std::uint32_t /*graphics*/, float& out) const {
    // Gives gdip_not_implemented when the graphics layer has no line-height function.
    return gdip_font_height(gdip_handle_, out);
}

} // namespace pc
