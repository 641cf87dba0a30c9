#pragma once
// The position lines of a printed document, counted per page, with the
// carry-over to a new sheet when a page is full. positionList is a flow entry
// (flow/flow.h).
#include <cstdint>
#include <optional>
#include <string>

#include "flow/working_file.h"

namespace orv {

// "Ü b e r t r a g" from column 14 and the total in the amount column ending in column 73.
std::string carryOverLine(double carried_total);
// The printed line of a line record: position, three blanks, description and,
// unless its amount reads as 0.00, one blank and the amount ending in column 73.
std::string positionLine(const LineRecord& rec);
// A page is full when its count of printed lines reaches the setting + 1, so
// the first page, which counts from 0, holds one line more than the others
// (which count from 1); a setting below 0 never fills a page.
bool pageFull(std::int32_t page_lines, std::int32_t carry_over_setting);

}  // namespace orv
