#pragma once
// MerchantAssignWindow: check boxes assigning the provider's merchants to one sub-account.
namespace pc::ui {
class Window;
}

namespace pc {

// Loaded, bound, with its connection open and its list empty; not yet shown.
ui::Window* create_merchant_assign_window();

// Opens the window non-modally (or takes over the open one) for the sub-account selected in
// `host`'s permissions list. Returns the window, or null when no row is selected (after saying so).
ui::Window* open_merchant_assignment(ui::Window& host);

} // namespace pc
