#pragma once
// The dunning management (main-menu key M): the open items page by page on the
// screen and, on request, on the printer; reminders and acquittals.
#include <cstdint>
#include <string>

#include "flow/dunning_file.h"

namespace orv {

struct DunningState {
  std::int32_t slot_count = 0;
  std::int32_t current_slot = 1;  // the slot being listed
  int list_row = 5;               // screen row of the next list line, 5 to 22
  bool to_printer = false;        // the list also goes to the printer
  bool overdue_only = false;
  bool heading_pending = false;  // the printed heading of an overdue list is still to come
  // The reminder handed to the print chain.
  std::int32_t reminder_slot = 0;
  int reminder_level = 0;  // 1, 2 or 3
};

DunningState& dunningState();
// Everything of the dunning management back to start-up values (restart).
void resetDunningSubsystem();

// Blanks that right-align a slot number below 1000 in three places.
std::string slotPrefix(std::int32_t slot);
// A number as four digits at least (0042), as list and letters show them.
std::string fourDigitNumber(std::int32_t n);

// The list line on the screen (" Nr.  3 vom ...(M=0)") and on the printer.
std::string screenListLine(std::int32_t slot, const DunningRecord& rec);
std::string printerListLine(std::int32_t slot, const DunningRecord& rec);
// The line that names the item a reminder is written for.
std::string reminderItemLine(std::int32_t slot, const DunningRecord& rec);
// What the reminder screen says about the reminders written so far.
std::string remindedSoFarText(std::uint16_t dunning_count);

// A free slot holds the free-slot date.
bool isFreeSlot(const DunningRecord& rec);

}  // namespace orv
