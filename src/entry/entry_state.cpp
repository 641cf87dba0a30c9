/*
 * Holds the one entry state that position entry and the help mode share; clearing the counters
 * keeps the last line's texts and the screen snapshots, while a full reset drops them too.
 */
#include "entry/entry_state.h"

#include "entry/entries.h"
#include "flow/document.h"

namespace orv {
namespace {
EntryState entry_state;
}  // namespace

EntryState& entryState() { return entry_state; }

void clearEntryCounters() {
  DocumentState& d = document();
  d.mode = DocumentMode::Normal;
  d.reprint = d.credit_note_title = false;
  entry_state.line_counter = 0;
  entry_state.record_number = 0;
  entry_state.running_total = 0;
  entry_state.last_amount = 0;
}

void resetEntrySubsystem() {
  resetDocument();
  entry_state = EntryState{};
}

}  // namespace orv
