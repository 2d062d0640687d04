#pragma once
// ProfileWindow: which account is logged in, and the main account's own password change.
namespace pc::ui {
class Window;
}

namespace pc {

// Loaded, bound and set up for the logged-in account, with its connection open; not yet shown.
ui::Window* create_profile_window();
// Opens the window modally (the avatar menu's "个人信息") and returns when it has closed.
void open_profile_window();

} // namespace pc
