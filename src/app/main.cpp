// ORVANTIKUS PC: start-up of the platform and the program's one top-level loop.
#include "shell/startup.h"

int main(int argc, char** argv) { return orv::runProgram(argc, argv); }
