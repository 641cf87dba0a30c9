#pragma once
// Start-up, the title screen, the main menu and the global error alert.

namespace orv {

struct ShellState {
  bool settings_current = false;  // entering the menu need not read the settings file
};
ShellState& shellState();

void programStart();
void showTitleScreen();
void enterMainMenu();
void mainMenu();
void globalErrorAlert();
void infoAlert();

// The main menu without reading the settings file (marks them current first).
[[noreturn]] void toMainMenuKeepingSettings();

}  // namespace orv
