#include "core/program_exit.h"

#include "core/globals.h"

#include <cstdio>
#include <cstdlib>

namespace pc {
namespace {

ProcessTerminator& terminator() {
    static ProcessTerminator t;
    return t;
}

} // namespace

void end_program() {
    free_globals();
    if (terminator()) {
        terminator()(0);
        return;
    }
    std::fflush(nullptr);
    // Immediate end: windows and connections go with the process, as they do on the platform the
    // console came from; no static destructor runs against a half-dismantled window system.
    std::_Exit(0);
}

void set_process_terminator(ProcessTerminator t) {
    terminator() = std::move(t);
}

} // namespace pc
