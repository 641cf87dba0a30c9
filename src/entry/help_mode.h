#pragma once
// The help mode after entry or loading: its menu, the line browser, the line
// editor and the way back into entry. helpMode is a flow entry (flow/flow.h).
#include <cstdint>
#include <string>

#include "flow/working_file.h"

namespace orv {

// The number of the record holding the end marker, read from record 1 on; a
// file without one fails at the read past its end.
std::int32_t endMarkerRecord(const std::string& dos_path);

// What storing `now` over `before` does to the running total: lines marked
// deleted do not count, and a changed line's old amount is taken off first.
// `before` is empty for an appended line.
double runningTotalChange(const LineRecord* before, const LineRecord& now, double new_amount);

}  // namespace orv
