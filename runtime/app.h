#pragma once
// Process start and the message loop.
#include <functional>

namespace pc::ui {

// Creates the application, makes the program's folder the current directory, puts its widgets into
// Chinese (use_chinese_texts), runs `start` and then the message loop until the last window has
// closed. Returns the loop's exit code.
int run_program(int argc, char** argv, const std::function<void()>& start);

// Makes Qt's own parts of the windows speak Chinese whatever the machine's locale: the default
// locale becomes zh_CN (month and weekday names, number forms), Qt's Chinese translations are
// installed (standard buttons, file and print dialogs) when the system has them, and the widgets
// take a Simplified Chinese face as their font, the one the forms are laid out for. Needs the
// application object; call it before the first window is created. False when no translation
// could be loaded (the texts stay Qt's English ones; nothing else changes).
bool use_chinese_texts();

// Handles the pending window messages of the calling thread.
void process_events();

} // namespace pc::ui
