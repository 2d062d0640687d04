/*
 * Owns one font family handle from the handle tables, releasing it before taking another and on
 * destruction.
 */
#include "core/gdip_font_family.h"

#include "core/gdip_objects.h"

namespace pc {

void GdipFontFamily::release() {
    if (gdip_handle_ != 0) {
        gdip_delete_font_family(gdip_handle_);
    }
    gdip_handle_ = 0;
}

int GdipFontFamily::from_name(const std::string& name) {
    std::uint32_t family = 0;
    int status = gdip_create_font_family(name, family);
    // Runs even on failure, so the old family is released and the handle becomes 0.
    set_handle(family);
    return status;
}

void GdipFontFamily::set_handle(std::uint32_t handle) {
    release();
    gdip_handle_ = handle;
}

} // namespace pc
