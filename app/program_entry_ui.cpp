#include "app/console_windows.h"
#include "app/globals.h"
#include "app/program_entry.h"
#include "core/gdip_startup.h"
#include "core/settings.h"
#include "runtime/app.h"
#include "runtime/shell.h"
#include "runtime/window.h"

namespace pc {

int program_entry(int argc, char** argv) {
    ui::run_program(argc, argv, [] {
        init_globals();
        init_graphics();
        app_settings() = load_settings(ui::run_directory());
        if (ui::Window* start = create_start_window()) {
            start->run_created();
        }
    });
    // The loop ends when every window has gone: the same clean-up as every other exit.
    free_globals();
    return 0;
}

} // namespace pc
