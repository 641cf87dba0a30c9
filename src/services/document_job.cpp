/*
 * Hands over the print job first, then ends it at the printer.
 */
#include "services/document_job.h"

#include "services/printer.h"
#include "services/printer_alerts.h"

namespace orv {

void endDocumentJob() {
  handOverPrintJob();
  printerEndJob();
}

}  // namespace orv
