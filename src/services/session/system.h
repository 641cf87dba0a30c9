#pragma once
// Restart and end of the program.
namespace orv {

// Closes every channel, resets all program state and starts again from program start.
[[noreturn]] void restartProgram();
// Ends the program with exit status 0.
[[noreturn]] void endProgram();

// Set by the program: resets the state of every subsystem, and the entry of program start.
void setRestartHooks(void (*reset_all)(), void (*program_start)());

}  // namespace orv
