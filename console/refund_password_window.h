#pragma once
// RefundPasswordWindow: a new refund password for the provider, stored in its account row and saved
// to a text file of the user's choice.
namespace pc::ui {
class Window;
}

namespace pc {

// Loaded, bound and with its connection open; not yet shown.
ui::Window* create_refund_password_window();
// Opens the window modally (the permissions page's "设置退款密码") and returns when it has closed.
void open_refund_password_window();

} // namespace pc
