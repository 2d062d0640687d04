#pragma once
// MerchantsPage: page 2 of the main window.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's controls; the page form is already placed in `host`.
void bind_merchants_page(ui::Window& host);

// Refills 组合框2 with the account's merchants, on a connection of its own whose rights it asks first;
// no item is left current. A refusal or a failed query is told.
void reload_merchant_combo(ui::Window& host);

// The page button: reloads the merchants and shows the page.
void show_merchants_page(ui::Window& host);

} // namespace pc
