#pragma once
// The console's main window for a benchmark: the real forms and handlers on Qt's offscreen
// platform, signed in as a main account of provider "p", pointed at the benchmark's server.
#include "app/console_windows.h"
#include "app/globals.h"
#include "bench_support.h"
#include "core/login_state.h"
#include "core/program_exit.h"
#include "core/settings.h"
#include "runtime/event_wait.h"
#include "runtime/window.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace pc::bench {

class BenchWindow {
  public:
    BenchWindow(int& argc, char** argv) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        app_ = std::make_unique<QApplication>(argc, argv);
        init_globals();
        set_process_terminator([](int) {});
        app_settings().database = bench_database();
        // Nothing to fetch from the web: a refused local port fails at once.
        app_settings().version_url = "http://127.0.0.1:1/";
        app_settings().announcement_url = "http://127.0.0.1:1/";
        log_in_main_account("p");
        main_ = create_main_window();
        require(main_ != nullptr, "main window");
        main_->show();
        // Opened and painted, as the user has it before anything is measured.
        ui::wait_handling_events(200);
    }

    ui::Window& main() { return *main_; }

    // Presses `button` and handles the window's events until `running` gives false: the run the press
    // started (on a worker thread) has ended.
    void press_and_wait(const char* button, bool (*running)()) {
        main_->press(button);
        require(ui::wait_handling_events_until([running] { return !running(); }, 600'000), "the run's end");
    }

  private:
    std::unique_ptr<QApplication> app_;
    ui::Window* main_ = nullptr;
};

} // namespace pc::bench
