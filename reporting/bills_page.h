#pragma once
// BillsPage: page 1 of the main window.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's controls; the page form is already placed in the main window.
void bind_bills_page(ui::Window& main);

// 超级按钮2 "账单查看": shows the tab control 选择夹 at the bills page; loads nothing and leaves the
// three lists as they are.
void show_bills_page(ui::Window& main);

// 按钮19 "查询": fills the list of the current sub-tab of 高级选择夹1.
void query_bills(ui::Window& main);

} // namespace pc
