#pragma once
// Ending the program: every exit of the console goes through end_program.
#include <functional>

namespace pc {

// Runs the exit clean-up once, removes the temporary files of writes still under way
// (remove_unfinished_files) and ends the process with exit code 0.
void end_program();

// The exit clean-up that end_program runs: the composition of the program sets it at start-up
// (it releases the process-wide records of every subsystem); none until then.
using ExitCleanup = void (*)();
void set_exit_cleanup(ExitCleanup cleanup);

// Tests replace the final step (ending the process) to see that the program would end.
using ProcessTerminator = std::function<void(int exit_code)>;
void set_process_terminator(ProcessTerminator terminator);

} // namespace pc
