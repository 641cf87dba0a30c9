// The terminal module's entry point (see terminal_frontend.h).
#include "services/frontends/terminal_frontend.h"

extern "C" orv::TerminalDevices* orvOpenTerminal() { return orv::makeTerminalFrontend().release(); }
