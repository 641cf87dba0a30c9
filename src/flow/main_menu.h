#pragma once
// Start-up, the title screen, the main menu and the global error alert: the
// shell's entries every flow may pass control to (through flow/flow.h's table).
#include "flow/flow.h"

namespace orv {

inline void programStart() { flowEntries().program_start(); }
inline void showTitleScreen() { flowEntries().show_title_screen(); }
inline void enterMainMenu() { flowEntries().enter_main_menu(); }
inline void mainMenu() { flowEntries().main_menu(); }
inline void globalErrorAlert() { flowEntries().global_error_alert(); }

// The main menu without reading the settings file (marks them current first).
[[noreturn]] void toMainMenuKeepingSettings();

}  // namespace orv
