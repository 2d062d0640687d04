#pragma once
// PermissionsPage: page 6 of the main window, the provider's sub-accounts and their menu.
#include "core/database.h"
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's controls (list menu, refund password button) found in `host`: the main window
// with the page embedded, or the page form on its own.
void bind_permissions_page(ui::Window& host);

// Refills the sub-account list of `host` on a connection of its own.
void reload_sub_account_list(ui::Window& host);
// Refills the sub-account list on `conn`, whose account rights the action that wrote has just asked.
void fill_sub_account_list(ui::Window& host, const DbConnection& conn);

// 超级按钮6 "权限设置": page 6 of 选择夹 with the sub-account list reloaded; nothing for an account
// that may not use the page.
void show_permissions_page(ui::Window& host);

} // namespace pc
