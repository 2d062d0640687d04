#include "app/console_windows.h"
#include "app/globals.h"
#include "app/program_entry.h"
#include "core/gbk_text.h"
#include "core/gdip_startup.h"
#include "core/program_exit.h"
#include "core/settings.h"
#include "runtime/app.h"
#include "runtime/message_box.h"
#include "runtime/shell.h"
#include "runtime/termination_signals.h"
#include "runtime/wait_cursor.h"
#include "runtime/window.h"

#include <optional>

namespace pc {

int program_entry(int argc, char** argv) {
    ui::run_program(argc, argv, [] {
        // A shutdown or Ctrl+C ends the program as its own exits do, so an export under way leaves
        // no partial file.
        ui::on_termination_signals([] { end_program(); });
        // A handler waiting for the database shows it, whatever holds the server up.
        ui::show_wait_cursor_during_database_waits();
        init_globals();
        init_graphics();
        app_settings() = load_settings(ui::run_directory());
        // Said before the login, which would otherwise only report a server it cannot reach.
        if (std::optional<std::string> warning = settings_file_warning(app_settings())) {
            ui::show_message(*warning, ui::MessageButtons::ok, ui::MessageIcon::warning, gbk("错误"));
        }
        if (ui::Window* start = create_start_window()) {
            start->run_created();
        }
    });
    // The loop ends when every window has gone: the same clean-up as every other exit.
    free_globals();
    return 0;
}

} // namespace pc
