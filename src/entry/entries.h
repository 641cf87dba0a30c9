#pragma once
// The flow entries of document entry, as app/ puts them into the flow table
// (flow/flow.h). Everyone else calls them by their names there.

namespace orv {

void runDocumentStart();
void runPositionEntry();
void runHelpMode();
void runLetterTextEntry();
void runStartInvoice();
void runStartOffer();
void runStartLetter();
// At every pass of the main menu (resetEntryCounters): normal mode, empty counters.
void clearEntryCounters();

}  // namespace orv
