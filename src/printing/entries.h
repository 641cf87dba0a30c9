#pragma once
// The flow entries of the printout, as app/ puts them into the flow table
// (flow/flow.h). Everyone else calls them by their names there.

namespace orv {

void runPrintStart();
void runDocumentHeader();
void runPositionList();
void runPrintTotals();
void runCancelInvoiceScreen();  // e-invoice menu: cancelling an issued invoice
// At every pass of the main menu (resetPrintingCounters): a new document's page counters.
void clearPrintingCounters();

}  // namespace orv
