/*
 * Selects a console page in the main window's tab control, using the page's enum value as its tab
 * index.
 */
#include "core/console_page_ui.h"

#include "runtime/window.h"

namespace pc {

void select_console_page(ui::Window& main, ConsolePage page) {
    main.tab_select(console_pages, static_cast<int>(page));
}

} // namespace pc
