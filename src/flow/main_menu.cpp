/*
 * Holds the one shell state and a way into the main menu that marks the settings as current first.
 */
#include "flow/main_menu.h"

#include "services/control.h"

namespace orv {
namespace {

ShellState shell_state;

}  // namespace

ShellState& shellState() { return shell_state; }

void toMainMenuKeepingSettings() {
  shell_state.settings_current = true;
  transferTo(mainMenu);
}

}  // namespace orv
