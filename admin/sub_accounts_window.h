#pragma once
// SubAccountWindow: adds a sub-account (modal) or edits the one selected on the permissions page
// (non-modal). At most one is open: the latest request takes it over.
namespace pc::ui {
class Window;
}

namespace pc {

// Loaded, bound and with its connection open, in add mode; not yet shown. `host` holds the
// permissions list that a successful submit reloads.
ui::Window* create_sub_account_window(ui::Window& host);

// Opens the window modally in add mode and returns when it has closed.
void open_sub_account_for_add(ui::Window& host);

// Opens (or takes over) the window in edit mode, filled from the selected row of the list and the
// sub-account's stored password. Returns the window, or null (after saying so once) when no row is
// selected or the password could not be read; an open window then keeps what it showed.
ui::Window* open_sub_account_for_edit(ui::Window& host);

} // namespace pc
