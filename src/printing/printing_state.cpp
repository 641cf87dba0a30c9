/*
 * Keeps the one printing state of the program, handed out by reference.
 */
#include "printing/printing_state.h"

#include "printing/entries.h"

namespace orv {
namespace {
PrintingState printing_state;
}

PrintingState& printing() { return printing_state; }

// Leaves the letterhead choice and texts, the retry flag and the kept records alone.
void clearPrintingCounters() {
  printing_state.page_number = 0;
  printing_state.page_lines = 0;
  printing_state.carried_total = 0;
  printing_state.record_pointer = 0;
}

void resetPrintingSubsystem() { printing_state = PrintingState{}; }

}  // namespace orv
