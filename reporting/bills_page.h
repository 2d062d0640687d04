#pragma once
// BillsPage: page 1 of the main window.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's controls; the page form is already placed in the main window.
void bind_bills_page(ui::Window& main);

} // namespace pc
