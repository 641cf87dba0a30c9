/*
 * Tries the hand-over once and answers a refusal with an alert.
 */
#include "services/session/printer_alerts.h"

#include "services/print/printer.h"
#include "services/screen/dialogs.h"
#include "services/session/system.h"
#include "services/text/cp437.h"

namespace orv {

void notReadyAlert() {
  alert(3, dos("Ihr Drucker ist nicht betriebsbereit |Bitte On-Line schalten!|Sonst wird das Programm beendet."), 1,
        dos(" O K "));
}

void handOverPrintJob() {
  if (printerHandOverJob()) return;
  notReadyAlert();
  // Asked only after the alert, so a spooler that has recovered by then avoids the restart.
  if (printerSpoolerDown()) restartProgram();
}

}  // namespace orv
