/*
 * Passes control to the main menu; keep_settings comes first because transferTo does not return.
 */
#include "flow/main_menu.h"

#include "services/core/control.h"

namespace orv {
void toMainMenuKeepingSettings() {
  flowEntries().keep_settings();
  transferTo(mainMenu);
}

}  // namespace orv
