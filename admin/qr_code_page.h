#pragma once
// QrCodePage: page 7 of the main window, the provider's merchants and their payment QR codes.
#include <optional>
#include <string>

namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's buttons and list menu in `host`, where the page form is placed.
void bind_qr_code_page(ui::Window& host);
// Makes page 7 of 选择夹 current and lists every merchant.
void show_qr_code_page(ui::Window& host);
// Refills 超级列表框5 on a connection of its own: every merchant of the provider, or those whose
// name contains the fragment.
void reload_qr_merchant_list(ui::Window& host, const std::optional<std::string>& fragment = std::nullopt);

} // namespace pc
