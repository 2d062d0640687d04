#pragma once
// Printing a paid order from the bills page's paid-orders list.
#include "runtime/popup_menu.h"

#include <vector>

namespace pc::ui {
class Window;
}

namespace pc {

// Right click in 超级列表框1 opens 打印菜单 with 点击打印.
void bind_receipt_printing(ui::Window& host);

// The right-click handler of 超级列表框1: shows 打印菜单 at the mouse.
void open_print_menu(ui::Window& host);

// The menu 打印菜单 of the main window: one item, 点击打印, which runs print_receipt.
std::vector<ui::MenuItem> 打印菜单(ui::Window& host);

// 点击打印: prints the selected row of 超级列表框1 as a receipt; nothing without a selected row.
void print_receipt(ui::Window& host);

} // namespace pc
