#pragma once
// CouponStatsPage: page 5 of the main window.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's query button; `host` holds the page's controls (the main window with the page
// form placed in it, or the page form alone).
void bind_coupon_stats_page(ui::Window& host);

// Fills the list and the six totals for the range of the two date-time boxes.
void query_coupon_statistics(ui::Window& host);

} // namespace pc
