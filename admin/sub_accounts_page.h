#pragma once
// PermissionsPage: page 6 of the main window, the provider's sub-accounts and their menu.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's controls (list menu, refund password button) found in `host`: the main window
// with the page embedded, or the page form on its own.
void bind_permissions_page(ui::Window& host);

// Refills the sub-account list of `host` on a connection of its own.
void reload_sub_account_list(ui::Window& host);

} // namespace pc
