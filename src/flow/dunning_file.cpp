#include "flow/dunning_file.h"

#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/files.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr const char* kFreeSlotAmount = "------,--";

void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFFu);
}

std::uint32_t getLittleEndian(const std::string& in, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int k = 0; k < bytes; ++k)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(k)])) << (8 * k);
  return value;
}

// The whole slot is one byte field: the record layout is built and taken
// apart here, not by the field transfers.
RecordFile openDunningFile() {
  static const std::vector<FieldSpec> kLayout = {{kDunningRecordLen, FieldKind::Bytes}};
  return RecordFile(kDunningFile, kDunningRecordLen, kLayout);
}

DunningRecord freeSlotRecord() {
  DunningRecord r;
  r.invoice_date = kFreeSlotDate;
  r.amount = kFreeSlotAmount;
  return r;
}

void writeSlotCount(std::int32_t count) {
  const int ch = freeChannel();
  openFile(FileMode::Output, ch, kSlotCounterFile);
  // No close on a failure here: the error alert drops unfinished output
  // files, so a counter is never replaced by a half-written one.
  writeInteger(ch, count);
  closeFile(ch);  // replaces the counter file whole, or leaves the old one
}

}  // namespace

std::string dunningRecordBytes(const DunningRecord& rec) {
  std::string out = padRight(rec.invoice_date, 10);
  putLittleEndian(out, static_cast<std::uint32_t>(rec.invoice_number), 4);
  // Two copy bytes that older readers of the file expect: the low bytes of the
  // customer number and of the dunning count.
  putLittleEndian(out, static_cast<std::uint32_t>(rec.customer_number) & 0xFFu, 1);
  out += padLeft(rec.amount, static_cast<int>(kDunningAmountWidth));
  putLittleEndian(out, static_cast<std::uint32_t>(rec.customer_number), 4);
  putLittleEndian(out, rec.dunning_count & 0xFFu, 1);
  putLittleEndian(out, rec.dunning_count, 2);
  return out;
}

DunningRecord dunningRecordFromBytes(const std::string& bytes) {
  std::string b = bytes;
  b.resize(kDunningRecordLen, '\0');
  DunningRecord r;
  r.invoice_date = b.substr(0, 10);
  r.invoice_number = static_cast<std::int32_t>(getLittleEndian(b, 10, 4));
  r.amount = b.substr(15, 9);
  r.customer_number = static_cast<std::int32_t>(getLittleEndian(b, 24, 4));
  r.dunning_count = static_cast<std::uint16_t>(getLittleEndian(b, 29, 2));
  return r;
}

std::int32_t readSlotCount() { return readCounterFile(kSlotCounterFile); }

DunningRecord readDunningSlot(std::int32_t n) {
  if (n < 1) fail("no such dunning slot");
  RecordFile file = openDunningFile();
  getRecord(file.channel(), n);
  return dunningRecordFromBytes(field(file.channel(), 0));
}

void writeDunningSlot(std::int32_t n, const DunningRecord& rec) {
  if (n < 1 || n > kMaxDunningSlot) fail("no such dunning slot");
  RecordFile file = openDunningFile();
  setBytes(file.channel(), 0, dunningRecordBytes(rec));
  putRecord(file.channel(), n);
}

void freeDunningSlot(std::int32_t n) { writeDunningSlot(n, freeSlotRecord()); }

std::int32_t addDunningRecord(std::int32_t invoice_number, const std::string& total_text,
                              std::int32_t customer_number) {
  // Read first: a missing counter file stops the entry before anything is written.
  const std::int32_t slot_count = readSlotCount();
  // A negative counter is none the program writes: the file is damaged.
  if (slot_count < 0) fail("dunning slot counter damaged");
  // An amount cut to the field would be an open item for another sum.
  if (total_text.size() > kDunningAmountWidth) fail("amount does not fit the open item");
  DunningRecord rec;
  rec.invoice_date = dateText();
  rec.invoice_number = invoice_number;
  rec.amount = total_text;
  rec.customer_number = customer_number;
  rec.dunning_count = 0;

  std::int32_t slot = 1;
  {
    RecordFile file = openDunningFile();
    const int ch = file.channel();
    for (;; ++slot) {
      if (slot > kMaxDunningSlot) fail("dunning slots at their end");
      // A slot that cannot be read lies beyond the end: the entry is appended there.
      bool beyond_end = false;
      withHandler([&] { getRecord(ch, slot); }, [&] { beyond_end = true; });
      if (beyond_end || field(ch, 0).compare(0, 10, kFreeSlotDate) == 0) break;
    }
    setBytes(ch, 0, dunningRecordBytes(rec));
    putRecord(ch, slot);
  }

  // The dunning management lists slots up to the counter; an entry beyond it
  // would be an open item nobody sees. The record is in place before the
  // counter names it.
  if (slot > slot_count) writeSlotCount(slot);
  return slot;
}

}  // namespace orv

namespace orv {
namespace {

// Only a slot as the program writes it counts: a date dd.mm.yyyy and an amount
// text right-aligned in its field. Damaged bytes beyond the counter are left alone.
bool writtenByTheProgram(const std::string& slot) {
  DunningRecord rec = dunningRecordFromBytes(slot);
  const std::string& d = rec.invoice_date;
  auto digits = [&](std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < from + n; ++i)
      if (d[i] < '0' || d[i] > '9') return false;
    return true;
  };
  if (d.size() != 10 || d[2] != '.' || d[5] != '.' || !digits(0, 2) || !digits(3, 2) || !digits(6, 4)) return false;
  if (!validDate(std::stoi(d.substr(6)), std::stoi(d.substr(3, 2)), std::stoi(d.substr(0, 2)))) return false;
  std::string amount = rec.amount;
  auto start = amount.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  return amount.substr(start) == formatAmount(parseNumber(amount), 2);
}

}  // namespace

std::int32_t listOccupiedSlotsBeyondCount() {
  const std::int32_t count = readSlotCount();
  std::int32_t last = count;
  {
    RecordFile file = openDunningFile();
    const int ch = file.channel();
    for (std::int64_t next = std::int64_t{count} + 1; next <= kMaxDunningSlot; ++next) {
      const auto n = static_cast<std::int32_t>(next);
      bool beyond_end = false;
      withHandler([&] { getRecord(ch, n); }, [&] { beyond_end = true; });
      if (beyond_end) break;
      if (writtenByTheProgram(field(ch, 0))) last = n;
    }
  }
  if (last > count) writeSlotCount(last);
  return last;
}

}  // namespace orv
