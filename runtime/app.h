#pragma once
// Process start and the message loop.
#include <functional>

namespace pc::ui {

// Creates the application, makes the program's folder the current directory, runs `start` and
// then the message loop until the last window has closed. Returns the loop's exit code.
int run_program(int argc, char** argv, const std::function<void()>& start);

// Handles the pending window messages of the calling thread.
void process_events();

} // namespace pc::ui
