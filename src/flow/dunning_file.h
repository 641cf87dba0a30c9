#pragma once
// The dunning file C:\fk\mahn.rdm (31-byte slots) and its slot counter C:\FK\MDN.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kDunningFile = "C:\\fk\\mahn.rdm";
inline constexpr const char* kSlotCounterFile = "C:\\FK\\MDN";
inline constexpr int kDunningRecordLen = 31;
inline constexpr const char* kFreeSlotDate = "--.--.----";
inline constexpr std::size_t kDunningAmountWidth = 9;
// No slot is written beyond this one: a slot number near the 32-bit end would
// make a file of gigabytes, almost all of it a hole.
inline constexpr std::int32_t kMaxDunningSlot = 100000;

struct DunningRecord {
  std::string invoice_date;  // 10, dd.mm.yyyy or "--.--.----"
  std::int32_t invoice_number = 0;
  std::string amount;  // 9, amount text right-aligned
  std::int32_t customer_number = 0;
  std::uint16_t dunning_count = 0;
};

std::int32_t readSlotCount();
DunningRecord readDunningSlot(std::int32_t n);
void writeDunningSlot(std::int32_t n, const DunningRecord& rec);
void freeDunningSlot(std::int32_t n);
// Places a new entry in the first free slot (or appends); gives its slot.
std::int32_t addDunningRecord(std::int32_t invoice_number, const std::string& total_text, std::int32_t customer_number);

// An entry written beyond the counter whose raise was cut off (the program
// killed between the two writes) would be an open item nobody sees: raises the
// counter to the last occupied slot of the file. Gives the slot count.
std::int32_t listOccupiedSlotsBeyondCount();

// The 31 bytes of a record, and back (exposed for tests).
std::string dunningRecordBytes(const DunningRecord& rec);
DunningRecord dunningRecordFromBytes(const std::string& bytes);

}  // namespace orv
