#pragma once
// FlowStatsPage: page 3 of the main window. The statistics run on a worker thread.
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's query button and its date-time boxes to the picker; `host` holds the page's
// controls (the main window with the page form placed in it, or the page form alone). A run checks
// before each hand-over that `host` still exists, so closing it during a run is safe.
void bind_flow_stats_page(ui::Window& host);

// The page button "流水统计" of the main window: both range boxes set to the current time, then the
// page shown; the list, the totals and the export button stay as they are.
void show_flow_stats_page(ui::Window& main);

// Shows the wait window and starts the worker; returns at once. A press while a run is still going
// on is ignored, so that only one worker ever fills the list.
void start_flow_statistics(ui::Window& host);

// True from the start of a run until its worker has finished with the page and its connection.
bool flow_statistics_running();

} // namespace pc
