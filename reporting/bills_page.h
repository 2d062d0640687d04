#pragma once
// BillsPage: page 1 of the main window.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's controls, its date-time boxes to the picker among them; the page form is already
// placed in the main window.
void bind_bills_page(ui::Window& main);

// True from the press that starts a query until its worker has finished with the page.
bool bills_query_running();

// 超级按钮2 "账单查看": shows the tab control 选择夹 at the bills page; loads nothing and leaves the
// three lists as they are.
void show_bills_page(ui::Window& main);

// 按钮19 "查询": fills the list of the current sub-tab of 高级选择夹1. The statements run on a worker
// thread with its own connection, so the window keeps painting and answering meanwhile; the press
// returns at once. The query and export buttons stay disabled until the run ends, and the list is
// emptied before the new rows are read. A press while a query runs is ignored.
void query_bills(ui::Window& main);

} // namespace pc
