#pragma once
// OpenIdWindow: sets the notification or the summary OPENID of the merchant selected on the QR page.
namespace pc::ui {
class Window;
}

namespace pc {

// Opens the window for the notification OPENID (`openid`) of the row selected in the host's
// 超级列表框5. An open window is retargeted rather than a second one opened, so that closing one
// cannot empty the shop id the other still edits. When the stored OPENID cannot be read (told once),
// no window opens and an open one keeps the merchant it showed.
void open_openid_binding(ui::Window& host);
// The same for the summary OPENID (`push_openid`); no selected row is needed.
void open_push_openid_binding(ui::Window& host);
// Binds 按钮9 "绑汇总OPENID" (on the merchants page) of `host` to open_push_openid_binding.
void bind_push_openid_button(ui::Window& host);
// The open window, or null.
ui::Window* openid_window();

} // namespace pc
