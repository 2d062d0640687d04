#pragma once
// CouponStatsPage: page 5 of the main window.
namespace pc::ui {
class Window;
}

namespace pc {

// True from the press that starts a run until its worker has finished with the page.
bool coupon_statistics_running();

// Binds the page's query button and its date-time boxes to the picker; `host` holds the page's
// controls (the main window with the page form placed in it, or the page form alone).
void bind_coupon_stats_page(ui::Window& host);

// The page button "券码统计" of the main window: both range boxes set to the current time, then the
// page shown; the list and the totals stay as they are.
void show_coupon_stats_page(ui::Window& main);

// Fills the list and the six totals for the range of the two date-time boxes. When a statement fails
// the list and totals are left as for no rows, the export is not offered, and the failure is shown.
// The statements run on a worker thread with its own connection, so the window keeps painting and
// answering meanwhile; the press returns at once, and the query and export buttons stay disabled until
// the run ends. A press while a run goes on is ignored.
void query_coupon_statistics(ui::Window& host);

} // namespace pc
