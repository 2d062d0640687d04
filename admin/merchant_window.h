#pragma once
// MerchantWindow: adds a merchant, or changes an existing merchant's Huabei instalment settings.
namespace pc::ui {
class Window;
}

namespace pc {

// The window in add mode with a free shop id drawn, not yet shown. `host` holds the merchants page,
// whose merchant list a successful add reloads.
ui::Window* create_merchant_window(ui::Window& host);

// 按钮3 "增加商户": the add window, modal.
void open_merchant_window_for_add(ui::Window& host);

// 按钮7 "修改商户": the modify window, non-modal, filled with the merchant shown on the page and its
// Huabei settings; null (after telling the user once) when no merchant is shown or its settings could not
// be read (a failed lookup, one given up behind another session's lock, rights closed meanwhile).
ui::Window* open_merchant_window_for_edit(ui::Window& host);

} // namespace pc
