#include "flow/document.h"

namespace orv {
namespace {
DocumentState document_state;
EntryState entry_state;
}  // namespace

DocumentState& document() { return document_state; }
EntryState& entryState() { return entry_state; }

void resetEntryCounters() {
  document_state.mode = DocumentMode::Normal;
  document_state.reprint = document_state.credit_note_title = false;
  entry_state.line_counter = 0;
  entry_state.record_number = 0;
  entry_state.running_total = 0;
  entry_state.last_amount = 0;
}

void resetEntrySubsystem() {
  document_state = DocumentState{};
  entry_state = EntryState{};
}

}  // namespace orv
