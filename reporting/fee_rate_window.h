#pragma once
// FeeRateWindow: the provider's fee percentages, read from and saved to sxf.ini.
namespace pc::ui {
class Window;
}

namespace pc {

// Loaded, bound and filled from sxf.ini; not yet shown.
ui::Window* create_fee_rate_window();
// Opens the window modally from the main window's title bar and returns when it has closed.
void open_fee_rate_window();

} // namespace pc
