#pragma once
// StaffWindow: adds a staff login to the merchant chosen on the merchants page.
namespace pc::ui {
class Window;
}

namespace pc {

// The window with its connection open, not yet shown.
ui::Window* create_staff_window();

// 按钮4 "新增员工": the window, modal; refused (after telling the user) when no merchant is chosen.
void open_staff_window();

} // namespace pc
