/*
 * Hands over the open print job and, on refusal, alerts the user.
 */
#include "services/printer_alerts.h"

#include "services/cp437.h"
#include "services/dialogs.h"
#include "services/printer.h"
#include "services/system.h"

namespace orv {

void notReadyAlert() {
  alert(3, dos("Ihr Drucker ist nicht betriebsbereit |Bitte On-Line schalten!|Sonst wird das Programm beendet."), 1,
        dos(" O K "));
}

void handOverPrintJob() {
  if (printerHandOverJob()) return;
  notReadyAlert();
  // Asked after the alert, so a spooler that has recovered by then avoids the restart.
  if (printerSpoolerDown()) restartProgram();
}

}  // namespace orv
