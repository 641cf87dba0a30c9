#pragma once
// The entry state of the document's lines, from document start to the help mode.
#include <cstdint>
#include <string>

#include "services/screen_model.h"

namespace orv {

struct EntryState {
  double line_counter = 0;
  std::int32_t record_number = 0;
  double running_total = 0;
  double last_amount = 0;
  std::string last_position, last_description;
  std::string built_description = std::string(50, ' ');  // the last one built
  int quantity_start = 0, price_start = 0;               // layout starts kept from earlier lines
  AreaImage snapshot[3];                                 // the entry screen, for the help mode
};

EntryState& entryState();

// Everything of this subsystem and the current document back to start-up
// values (restart).
void resetEntrySubsystem();

}  // namespace orv
