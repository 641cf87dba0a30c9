// ORVANTIKUS PC: start-up of the platform and the program's one top-level loop.
#include "app/startup.h"

int main(int argc, char** argv) { return orv::runProgram(argc, argv); }
