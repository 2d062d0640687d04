#pragma once
// The "导出" buttons of the bills, flow-statistics and coupon pages.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds each page's export button found in `host` (pages not present are skipped).
void bind_list_exports(ui::Window& host);

// 账单导出按钮: exports the bills list of the current sub-tab of 高级选择夹1.
void export_bill_list(ui::Window& host);
// 流水导出: exports 超级列表框2.
void export_flow_list(ui::Window& host);
// 券码导出: exports 超级列表框3.
void export_coupon_list(ui::Window& host);

} // namespace pc
