#pragma once
// The main window's tab control 选择夹, whose pages are numbered by ConsolePage.
#include "core/account_rights.h"

namespace pc::ui {
class Window;
}

namespace pc {

// The name of the main window's tab control.
inline constexpr const char* console_pages = "选择夹";

// Makes `page` the current page of 选择夹.
void select_console_page(ui::Window& main, ConsolePage page);

} // namespace pc
