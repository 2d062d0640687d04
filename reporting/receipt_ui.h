#pragma once
// Printing a paid order from the bills page's paid-orders list.
namespace pc::ui {
class Window;
}

namespace pc {

// Right click in 超级列表框1 opens 打印菜单 with 点击打印.
void bind_receipt_printing(ui::Window& host);

} // namespace pc
