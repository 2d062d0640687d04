#pragma once
// The "导出" buttons of the bills, flow-statistics and coupon pages.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds each page's export button found in `host` (pages not present are skipped).
void bind_list_exports(ui::Window& host);

} // namespace pc
