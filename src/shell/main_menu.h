#pragma once
// The title, the main menu and the global error alert (their flow entries are
// in shell/entries.h).

namespace orv {

// Back to start-up values (a program restart): the next menu reads the settings.
void resetMainMenu();
// Does the next main menu take the settings read last, without reading them again?
bool settingsCurrent();

}  // namespace orv
