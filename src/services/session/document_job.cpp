/*
 * Ends a print job after its hand-over, which may not return.
 */
#include "services/session/document_job.h"

#include "services/print/printer.h"
#include "services/session/printer_alerts.h"

namespace orv {

void endDocumentJob() {
  handOverPrintJob();
  printerEndJob();
}

}  // namespace orv
