#pragma once
// The body of a reminder or of a free letter, printed after the page top.
// letterBody itself is declared with the other flow entries (flow/flow.h).
#include <cstdint>
#include <string>
#include <vector>

#include "flow/document.h"
#include "flow/dunning_file.h"

namespace orv {

// The head of both letters: the customer number and the date line.
std::vector<std::string> letterHead(DocumentKind kind, double customer_number, const std::string& date);

// The reminder's lines of level 1, 2 or 3 for an item, with the dunning fee
// (whole DM) charged from the second reminder on.
std::vector<std::string> reminderLines(int level, const DunningRecord& rec, std::int32_t dunning_fee);

}  // namespace orv
