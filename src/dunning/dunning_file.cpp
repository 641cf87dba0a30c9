/*
 * Defines the dunning-file functions without a store behind them: reading and adding call fail,
 * writing and freeing have no effect, and the conversions give an empty string or a default
 * record.
 */
#include "dunning/dunning_file.h"

#include "services/control.h"

namespace orv {
// Built with the dunning file.
std::int32_t readSlotCount() { fail("not built"); }
DunningRecord readDunningSlot(std::int32_t) { fail("not built"); }
void writeDunningSlot(std::int32_t, const DunningRecord&) {}
void freeDunningSlot(std::int32_t) {}
std::int32_t addDunningRecord(std::int32_t, const std::string&, std::int32_t) { fail("not built"); }
std::string dunningRecordBytes(const DunningRecord&) { return ""; }
DunningRecord dunningRecordFromBytes(const std::string&) { return {}; }
}  // namespace orv
