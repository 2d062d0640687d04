#include "console/console_page_ui.h"

#include "console/date_box.h"
#include "console/rights_ui.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "runtime/page_run.h"
#include "runtime/window.h"

namespace pc {

void select_console_page(ui::Window& main, ConsolePage page) {
    main.tab_select(console_pages, static_cast<int>(page));
}

bool open_console_page(ConsolePage page) {
    if (!may_open_page(login_state(), page)) {
        return false;
    }
    DbConnection conn = open_database();
    return may_now_or_told(conn, page);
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
    return may_open_page(login_state(), page) && !run.running() && may_act_or_told(page);
}

} // namespace pc
