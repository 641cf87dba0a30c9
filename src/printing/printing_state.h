#pragma once
// The printing state of one document, shared from the print start to saving.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/working_file.h"

namespace orv {

struct PrintingState {
  double page_number = 0;  // 0 or 1: first page
  double carried_total = 0;
  std::int32_t record_pointer = 0;
  std::int32_t page_lines = 0;
  int letterhead_choice = 0;  // 1 NEIN, 2 J A, 0 Esc
  bool retry = false;
  std::array<std::string, 5> letterhead_shown;  // the letterhead texts last read (screen)
  std::vector<LineRecord> records;              // as the position list read them, deleted ones too (e-invoicing only)
};

PrintingState& printing();

// Back to start-up values (restart).
void resetPrintingSubsystem();

}  // namespace orv
