#pragma once
// FeeRateWindow: the provider's fee percentages, read from and saved to sxf.ini.
namespace pc::ui {
class Window;
}

namespace pc {

// Loaded, bound and filled from sxf.ini; not yet shown.
ui::Window* create_fee_rate_window();
// The "确认设置" button: refuses a percentage that is not a number, negative or above 100 (saying
// which); otherwise puts both rates in force, stores both texts in sxf.ini, says "设置成功" and closes.
void save_fee_rates(ui::Window& window);
// Opens the window modally from the main window's title bar and returns when it has closed.
void open_fee_rate_window();

} // namespace pc
