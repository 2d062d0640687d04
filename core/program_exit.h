#pragma once
// Ending the program: every exit of the console goes through end_program.
#include <functional>

namespace pc {

// Runs the exit clean-up (free_globals) once and ends the process with exit code 0.
void end_program();

// Tests replace the final step (ending the process) to see that the program would end.
using ProcessTerminator = std::function<void(int exit_code)>;
void set_process_terminator(ProcessTerminator terminator);

} // namespace pc
