/*
 * Holds the mini window's skin as one PngControl behind a function-local pointer, created on
 * demand and released at exit.
 */
#include "core/png_control.h"

#include <memory>

namespace pc {
namespace {

std::unique_ptr<PngControl>& skin() {
    static std::unique_ptr<PngControl> s;
    return s;
}

} // namespace

void create_mini_window_skin() {
    // Replaces any earlier skin without calling its destroy.
    skin() = std::make_unique<PngControl>();
}

void destroy_mini_window_skin() {
    if (skin() != nullptr) {
        skin()->destroy();
    }
    skin().reset();
}

PngControl& mini_window_skin() {
    if (skin() == nullptr) {
        create_mini_window_skin();
    }
    return *skin();
}

} // namespace pc
