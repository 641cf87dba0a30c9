#pragma once
// The flow entries of the printout, as app/ puts them into the flow table
// (flow/flow.h). Everyone else calls them by their names there.

namespace orv {

void runPrintStart();
void runDocumentHeader();
void runPositionList();
void runPrintTotals();
void runCancelInvoiceScreen();  // e-invoice menu: cancelling an issued invoice

}  // namespace orv
