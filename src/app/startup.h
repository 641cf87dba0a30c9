#pragma once
// Sets up the platform from the command line and runs the program.
namespace orv {
int runProgram(int argc, char** argv);
}
