/*
 * Keeps the graphics layer's handle-based objects in process tables: font families, fonts, string
 * formats and device fonts each map a handle to a description. All four draw handles from one
 * counter, so a handle names at most one object across the tables until the counter wraps.
 * Creation and height lookups use the replaceable GraphicsLayer callbacks, and gdip_live_objects
 * lets callers check that families, fonts and formats were all deleted.
 */
#include "core/gdip_objects.h"

#include <map>
#include <utility>

namespace pc {
namespace {

// Everything runs on the user-interface thread, so the tables take no lock.
struct Tables {
    std::uint32_t next_handle = 1;
    std::map<std::uint32_t, std::string> families;
    std::map<std::uint32_t, FontDescription> fonts;
    std::map<std::uint32_t, StringFormatDescription> formats;
    std::map<std::uint32_t, LogFont> device_fonts;
    GraphicsLayer layer;
};

Tables& tables() {
    static Tables t;
    return t;
}

std::uint32_t new_handle() {
    Tables& t = tables();
    // Skips 0 should the count ever wrap.
    if (t.next_handle == 0) {
        t.next_handle = 1;
    }
    return t.next_handle++;
}

template <typename Map> int erase_handle(Map& map, std::uint32_t handle) {
    // Deleting an unknown or already deleted handle gives invalid parameter.
    return map.erase(handle) == 1 ? gdip_ok : gdip_invalid_parameter;
}

} // namespace

void set_graphics_layer(GraphicsLayer layer) {
    // Replaces the callbacks for every later lookup; objects already made keep their descriptions.
    tables().layer = std::move(layer);
}

int gdip_create_font_family(const std::string& name, std::uint32_t& family) {
    // family stays 0 on every failure, which callers take as no family.
    family = 0;
    const GraphicsLayer& layer = tables().layer;
    // Without a family_installed callback, any non-empty name counts as installed.
    bool installed = layer.family_installed ? layer.family_installed(name) : !name.empty();
    if (name.empty() || !installed) {
        return gdip_font_family_not_found;
    }
    family = new_handle();
    tables().families.emplace(family, name);
    return gdip_ok;
}

int gdip_delete_font_family(std::uint32_t family) {
    return erase_handle(tables().families, family);
}

const std::string* gdip_font_family_name(std::uint32_t family) {
    auto it = tables().families.find(family);
    return it == tables().families.end() ? nullptr : &it->second;
}

int gdip_create_font(std::uint32_t family, float size, int style, int unit, std::uint32_t& font) {
    font = 0;
    const std::string* name = gdip_font_family_name(family);
    // The display unit is a unit of devices, not of type: a font given in it has no size to draw at.
    if (name == nullptr || !(size > 0) || unit < unit_world || unit > unit_millimetre ||
        unit == unit_display) {
        return gdip_invalid_parameter;
    }
    font = new_handle();
    tables().fonts.emplace(font, FontDescription{*name, size, style, unit});
    return gdip_ok;
}

int gdip_delete_font(std::uint32_t font) {
    return erase_handle(tables().fonts, font);
}

const FontDescription* gdip_font(std::uint32_t font) {
    auto it = tables().fonts.find(font);
    // The pointer stays valid until that font is deleted, since std::map does not move its
    // elements.
    return it == tables().fonts.end() ? nullptr : &it->second;
}

int gdip_font_height(std::uint32_t font, float& height) {
    const FontDescription* description = gdip_font(font);
    if (description == nullptr) {
        return gdip_invalid_parameter;
    }
    const GraphicsLayer& layer = tables().layer;
    if (!layer.line_height) {
        return gdip_not_implemented;
    }
    // The layer works out the height from the font's stored description.
    height = layer.line_height(*description);
    return gdip_ok;
}

int gdip_create_string_format(int flags, int language, std::uint32_t& format) {
    // Always succeeds; alignment and line alignment start at 0.
    format = new_handle();
    tables().formats.emplace(format, StringFormatDescription{flags, language, 0, 0});
    return gdip_ok;
}

int gdip_delete_string_format(std::uint32_t format) {
    return erase_handle(tables().formats, format);
}

namespace {

// The member pointer picks which alignment field to set; only 0, 1 and 2 are accepted.
int set_alignment(std::uint32_t format, int alignment, int StringFormatDescription::*field) {
    auto it = tables().formats.find(format);
    if (it == tables().formats.end() || alignment < 0 || alignment > 2) {
        return gdip_invalid_parameter;
    }
    it->second.*field = alignment;
    return gdip_ok;
}

} // namespace

int gdip_set_string_format_align(std::uint32_t format, int alignment) {
    return set_alignment(format, alignment, &StringFormatDescription::alignment);
}

int gdip_set_string_format_line_align(std::uint32_t format, int alignment) {
    return set_alignment(format, alignment, &StringFormatDescription::line_alignment);
}

const StringFormatDescription* gdip_string_format(std::uint32_t format) {
    auto it = tables().formats.find(format);
    return it == tables().formats.end() ? nullptr : &it->second;
}

std::uint32_t gdi_create_font(const LogFont& description) {
    // Device fonts share the handle counter but are not counted by gdip_live_objects.
    std::uint32_t font = new_handle();
    tables().device_fonts.emplace(font, description);
    return font;
}

bool gdi_delete_font(std::uint32_t font) {
    // Reports whether the handle was known.
    return tables().device_fonts.erase(font) == 1;
}

bool gdi_font_description(std::uint32_t font, LogFont& description) {
    auto it = tables().device_fonts.find(font);
    if (it == tables().device_fonts.end()) {
        return false;
    }
    description = it->second;
    return true;
}

std::size_t gdip_live_objects() {
    const Tables& t = tables();
    return t.families.size() + t.fonts.size() + t.formats.size();
}

} // namespace pc
