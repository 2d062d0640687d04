#include "core/program_exit.h"

#include "core/record_file.h"

#include <cstdio>
#include <cstdlib>

namespace pc {
namespace {

ProcessTerminator& terminator() {
    static ProcessTerminator t;
    return t;
}

ExitCleanup& exit_cleanup() {
    static ExitCleanup cleanup = nullptr;
    return cleanup;
}

} // namespace

void end_program() {
    if (exit_cleanup() != nullptr) {
        exit_cleanup()();
    }
    // An export (or any other file) still being written when the program ends, during the event
    // pumping of its writing, leaves no hidden partial file beside its target.
    remove_unfinished_files();
    if (terminator()) {
        terminator()(0);
        return;
    }
    std::fflush(nullptr);
    // Immediate end: windows and connections go with the process (the server drops a connection whose
    // client has gone); no static destructor runs against a half-dismantled window system.
    std::_Exit(0);
}

void set_exit_cleanup(ExitCleanup cleanup) {
    exit_cleanup() = cleanup;
}

void set_process_terminator(ProcessTerminator t) {
    terminator() = std::move(t);
}

} // namespace pc
