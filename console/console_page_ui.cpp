#include "console/console_page_ui.h"

#include "console/date_box.h"
#include "console/rights_ui.h"
#include "core/login_state.h"
#include "runtime/page_run.h"
#include "runtime/window.h"

namespace pc {

void select_console_page(ui::Window& main, ConsolePage page) {
    main.tab_select(console_pages, static_cast<int>(page));
}

bool open_console_page(ConsolePage page) {
    // A page closed at the login is out of reach: its button is disabled, and nothing is told.
    return may_open_page(login_state(), page) && may_act_or_told(page);
}

void show_ranged_page(ui::Window& main, ConsolePage page, const char* start_box, const char* end_box) {
    if (!open_console_page(page)) {
        return;
    }
    register_date_box(main, start_box);
    register_date_box(main, end_box);
    select_console_page(main, page);
}

bool statistics_run_may_start(const ui::PageRun& run, ConsolePage page) {
    return !run.running() && open_console_page(page);
}

} // namespace pc
