#pragma once
// Named values kept on a window for as long as it lives, one number per name.
#include <cstdint>

namespace pc::ui {

class Window;

void window_set_property(Window& window, const char* name, std::int64_t value);
// 0 when the window holds no value of that name.
std::int64_t window_get_property(const Window& window, const char* name);
bool window_has_property(const Window& window, const char* name);
// Takes the value off the window and returns it (0 when there was none).
std::int64_t window_remove_property(Window& window, const char* name);

} // namespace pc::ui
