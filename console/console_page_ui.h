#pragma once
// The main window's tab control 选择夹, whose pages are numbered by ConsolePage.
#include "core/account_rights.h"
#include "form/MainWindow.h"

namespace pc::ui {
class PageRun;
class Window;
} // namespace pc::ui

namespace pc {

// The name of the main window's tab control.
inline constexpr const char* console_pages = form::MainWindow::选择夹;

// Makes `page` the current page of 选择夹.
void select_console_page(ui::Window& main, ConsolePage page);

// The first step of showing a page that works on the account's merchants: false, saying nothing, for a
// page closed to the account at the login (its button is out of reach); otherwise may_act_or_told. The
// account's merchants (MerchantCache and 组合框1) are not read again: they were read once, when the main
// window was set up.
bool open_console_page(ConsolePage page);

// Opens a statistics page whose range is set in two date-time boxes: nothing for an account the page
// is closed to, now or since the login (told); otherwise both boxes are set to now and the page is made
// current.
void show_ranged_page(ui::Window& main, ConsolePage page, const char* start_box, const char* end_box);

// Whether a statistics page's run may start: false, saying nothing, while the page's `run` still goes
// on; otherwise open_console_page. The run checks the account itself, whatever path reached it.
bool statistics_run_may_start(const ui::PageRun& run, ConsolePage page);

} // namespace pc
