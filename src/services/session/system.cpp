/*
 * Closes channels and the print job before control goes to the registered start entry or out of
 * the program.
 */
#include "services/session/system.h"

#include "services/core/control.h"
#include "services/dos/files.h"
#include "services/print/printer.h"
#include "services/screen/keyboard.h"

namespace orv {
namespace {
void (*reset_hook)() = nullptr;
void (*start_entry)() = nullptr;
}  // namespace

void setRestartHooks(void (*reset_all)(), void (*program_start)()) {
  reset_hook = reset_all;
  start_entry = program_start;
}

void restartProgram() {
  closeAllChannels(false);
  resetKeyboardState();
  printerEndJob();
  if (reset_hook) reset_hook();
  // Without a registered entry there is nowhere to restart, so the program ends with status 0.
  if (!start_entry) endWith(0);
  transferTo(start_entry);
}

void endProgram() {
  closeAllChannels(false);
  printerEndJob();
  endWith(0);
}

}  // namespace orv
