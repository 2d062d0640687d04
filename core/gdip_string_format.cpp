/*
 * Holds at most one string format handle and deletes the one it holds before taking another and on
 * destruction; the setters forward to the drawing layer.
 */
#include "core/gdip_string_format.h"

#include "core/gdip_objects.h"

namespace pc {

void GdipStringFormat::release() {
    if (gdip_handle_ != 0) {
        gdip_delete_string_format(gdip_handle_);
    }
    gdip_handle_ = 0;
}

void GdipStringFormat::create(int flags, int language) {
    // Starts at 0, so the object holds 0 when the call leaves it unset.
    std::uint32_t format = 0;
    gdip_create_string_format(flags, language, format);
    set_handle(format);
}

// Statuses are not reported: a format of 0 simply lays nothing out.
void GdipStringFormat::set_alignment(int alignment) {
    gdip_set_string_format_align(gdip_handle_, alignment);
}

void GdipStringFormat::set_line_alignment(int alignment) {
    gdip_set_string_format_line_align(gdip_handle_, alignment);
}

void GdipStringFormat::set_alignments(int horizontal, int vertical) {
    set_alignment(horizontal);
    set_line_alignment(vertical);
}

void GdipStringFormat::set_handle(std::uint32_t handle) {
    // Releasing first deletes the previous format, so replacing one does not leak it.
    release();
    gdip_handle_ = handle;
}

} // namespace pc
