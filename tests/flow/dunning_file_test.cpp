/*
 * Checks the 31-byte records of MAHN.RDM, first as pure conversions between DunningRecord and
 * bytes, then as slots in a file. Slot n starts at byte 31 * n, slot 0 is unused, and MDN counts
 * the listed slots. New entries go to the first free slot or to the end, and the counter is raised
 * when the slot lies beyond it. Several tests make file and counter disagree on purpose, to fix
 * what happens after an interrupted or refused write.
 */
#include "flow/dunning_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "services/core/control.h"
#include "services/dos/files.h"
#include "services/text/number_text.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// Lowest byte first: 0x01020304 becomes 04 03 02 01. The braces build the string from single
// characters, so zero bytes are kept instead of ending it.
std::string le32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 24) & 0xFF)};
}
std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// The zero bytes are written as std::string(1, '\0') because a literal "\0" would be appended as
// an empty C string. The parts add up to 10 + 4 + 1 + 9 + 4 + 1 + 2 = 31 bytes.
const std::string kFreeBytes =
    "--.--.----" + le32(0) + std::string(1, '\0') + "------,--" + le32(0) + std::string(1, '\0') + le16(0);

// Just the invoice number varies, so a test can tell the slots apart; the customer is 3 and the
// dunning count 1.
std::string occupied(std::int32_t invoice) { return dunningRecordBytes({"01.02.1995", invoice, "   100.00", 3, 1}); }

// A dunning file of the given slots after the unused slot 0, and its counter.
void writeTable(FakePlatform& fp, const std::vector<std::string>& slots, int count) {
  // The count is passed apart from the slots, which lets a test set a counter that is lower or
  // higher than what the file holds.
  std::string file(31, ' ');
  for (auto& s : slots) file += s;
  fp.writeHost("MAHN.RDM", file);
  fp.writeHost("MDN", std::to_string(count) + "\r\n");
}

TEST(DunningRecordBytes, LayoutOfTheInvoiceExample) {
  DunningRecord rec{"12.05.1995", 12, formatAmount(1234.5, 2), 7, 0};
  // The single byte 7 after the invoice number repeats the low byte of the customer number, and
  // the zero byte before the last two repeats the low byte of the dunning count.
  std::string expected = "12.05.1995" + le32(12) + "\x07" + "  1234.50" + le32(7) + std::string(1, '\0') + le16(0);
  EXPECT_EQ(dunningRecordBytes(rec), expected);
  // Larger numbers spread over their bytes; the copy bytes are the low bytes.
  DunningRecord big{"31.12.1999", 0x01020304, "99.99", 0x0A0B0C0D, 0x1234};
  std::string b = dunningRecordBytes(big);
  ASSERT_EQ(b.size(), 31u);
  EXPECT_EQ(b.substr(10, 4), "\x04\x03\x02\x01");
  EXPECT_EQ(b[14], '\x0D');
  // Amounts are right-aligned in 9 characters, so "99.99" gets four blanks in front.
  EXPECT_EQ(b.substr(15, 9), "    99.99");
  EXPECT_EQ(b.substr(24, 4), "\x0D\x0C\x0B\x0A");
  EXPECT_EQ(b[28], '\x34');
  EXPECT_EQ(b.substr(29, 2), "\x34\x12");
}

TEST(DunningRecordBytes, ReadingSkipsTheCopyBytes) {
  std::string b = dunningRecordBytes({"12.05.1995", 12, "1234.50", 7, 3});
  // With both copy bytes spoiled, 7 and 3 can still be read because they come from the full fields
  // at 24 and 29.
  b[14] = 'x';
  b[28] = 'y';
  DunningRecord r = dunningRecordFromBytes(b);
  EXPECT_EQ(r.invoice_date, "12.05.1995");
  EXPECT_EQ(r.invoice_number, 12);
  EXPECT_EQ(r.amount, "  1234.50");
  EXPECT_EQ(r.customer_number, 7);
  EXPECT_EQ(r.dunning_count, 3);
}

TEST(DunningRecordBytes, EveryDunningCountSurvives) {
  // The loop variable is wider than 16 bits on purpose: a 16-bit one would wrap from 65535 to 0
  // and the loop would not end. Counts above 32767 also show that the field is read as unsigned.
  for (std::uint32_t n = 0; n <= 65535; ++n) {
    DunningRecord rec{"12.05.1995", -5, "1.00", -1, static_cast<std::uint16_t>(n)};
    DunningRecord back = dunningRecordFromBytes(dunningRecordBytes(rec));
    ASSERT_EQ(back.dunning_count, n);
    ASSERT_EQ(back.invoice_number, -5);
    ASSERT_EQ(back.customer_number, -1);
  }
}

TEST(DunningFile, WriteReadAndFreeASlot) {
  FakePlatform fp;
  writeTable(fp, {occupied(1), occupied(2)}, 2);
  // 255 and 256 lie on both sides of the step from one byte to two.
  for (std::uint16_t count : {0, 1, 255, 256, 65535}) {
    DunningRecord rec{"03.04.1995", 42, "  1234.50", 7, count};
    writeDunningSlot(2, rec);
    DunningRecord back = readDunningSlot(2);
    EXPECT_EQ(back.dunning_count, count);
    EXPECT_EQ(back.invoice_number, 42);
    EXPECT_EQ(back.amount, "  1234.50");
  }
  freeDunningSlot(1);
  EXPECT_EQ(fp.readHost("MAHN.RDM").substr(31, 31), kFreeBytes);
  DunningRecord freed = readDunningSlot(1);
  EXPECT_EQ(freed.invoice_date, "--.--.----");
  EXPECT_EQ(freed.amount, "------,--");
  EXPECT_EQ(freed.invoice_number, 0);
  EXPECT_EQ(freed.dunning_count, 0);
  EXPECT_FALSE(channelOpen(1));
}

TEST(DunningFile, ReadsBeyondTheEndAndAMissingCounterFail) {
  FakePlatform fp;
  writeTable(fp, {occupied(1)}, 1);
  EXPECT_EQ(readSlotCount(), 1);
  // The file ends after slot 1, at byte 62, so slot 2 has no bytes to read.
  EXPECT_THROW(readDunningSlot(2), Failure);
  EXPECT_FALSE(channelOpen(1));
  // An empty counter file and, below, a missing one both fail; neither is taken as 0.
  fp.writeHost("MDN", "");
  EXPECT_THROW(readSlotCount(), Failure);
  EXPECT_FALSE(channelOpen(1));
  std::remove((fp.fk() + "/MDN").c_str());
  EXPECT_THROW(readSlotCount(), Failure);
}

TEST(DunningFile, NewEntriesTakeTheFirstFreeSlot) {
  FakePlatform fp;
  writeTable(fp, {occupied(1), occupied(2), occupied(3), kFreeBytes, occupied(5)}, 5);
  // Slot 4 is the first free one, although slot 5 after it is occupied.
  EXPECT_EQ(addDunningRecord(12, "1150.00", 7), 4);
  DunningRecord r = readDunningSlot(4);
  EXPECT_EQ(r.invoice_date, "14.07.1995");
  EXPECT_EQ(r.invoice_number, 12);
  EXPECT_EQ(r.amount, "  1150.00");
  EXPECT_EQ(r.customer_number, 7);
  EXPECT_EQ(r.dunning_count, 0);
  freeDunningSlot(2);
  // Slot 4 is filled by now, and the slot just freed is the lowest free one.
  EXPECT_EQ(addDunningRecord(13, "5.00", 0), 2);
  EXPECT_EQ(readDunningSlot(2).invoice_number, 13);
  EXPECT_EQ(readSlotCount(), 5);  // placed inside the listed slots: counter unchanged
}

TEST(DunningFile, AFullTableIsAppendedToAndTheCounterRaised) {
  FakePlatform fp;
  writeTable(fp, {occupied(1), occupied(2), occupied(3), occupied(4), occupied(5)}, 5);
  EXPECT_EQ(addDunningRecord(99, "999999.99", 12), 6);
  std::string file = fp.readHost("MAHN.RDM");
  // Slots 0 to 6 make 7 * 31 = 217 bytes, and the new slot 6 starts at 186.
  ASSERT_EQ(file.size(), 217u);
  // "\x0C" must stay a literal of its own: in one literal with the amount, the digits 999999 would
  // be read as part of the hex escape.
  std::string expected = "14.07.1995" + le32(99) + "\x0C" + "999999.99" + le32(12) + std::string(1, '\0') + le16(0);
  EXPECT_EQ(file.substr(186, 31), expected);
  EXPECT_EQ(fp.readHost("MDN"), "6\r\n");
  EXPECT_FALSE(channelOpen(1));
}

TEST(DunningFile, NoEntryWhereTheAmountOrTheCounterCannotBeKept) {
  struct Case {
    std::string amount, counter;
  };
  // Both amounts have 10 characters and do not fit the 9-character field. The third case has a
  // good amount but a negative counter.
  for (const Case& c : {Case{"1000000.00", "5\r\n"}, Case{"-100000.00", "5\r\n"}, Case{"1.00", "-5\r\n"}}) {
    FakePlatform fp;
    writeTable(fp, {occupied(1), occupied(2), occupied(3), occupied(4), occupied(5)}, 5);
    fp.writeHost("MDN", c.counter);
    const std::string before = fp.readHost("MAHN.RDM");
    EXPECT_THROW(addDunningRecord(99, c.amount, 12), Failure) << c.amount << " " << c.counter;
    // The check has to come before the append, or a record would remain that the counter does not
    // list.
    EXPECT_EQ(fp.readHost("MAHN.RDM"), before);
    EXPECT_EQ(fp.readHost("MDN"), c.counter);
    EXPECT_FALSE(channelOpen(1));
  }
}

TEST(DunningFile, AFreshInstallationGetsItsFirstEntryListed) {
  FakePlatform fp;
  writeTable(fp, {}, 0);
  // With slot 0 alone in the file, the first entry is appended as slot 1 and raises the counter
  // from 0 to 1.
  EXPECT_EQ(addDunningRecord(1, "114.88", 0), 1);
  EXPECT_EQ(addDunningRecord(2, "-50.00", 3), 2);
  EXPECT_EQ(readSlotCount(), 2);
  EXPECT_EQ(readDunningSlot(2).amount, "   -50.00");
  // A free slot beyond the counter is taken and then listed as well.
  writeTable(fp, {occupied(1), kFreeBytes}, 1);
  EXPECT_EQ(addDunningRecord(3, "1.00", 0), 2);
  EXPECT_EQ(readSlotCount(), 2);
}

TEST(DunningFile, EntriesLeftBeyondTheCounterAreListedAgain) {
  FakePlatform fp;
  // Killed after the record was written but before the counter was raised.
  writeTable(fp, {occupied(1), occupied(2), kFreeBytes, occupied(4), kFreeBytes}, 2);
  // The counter goes to the last occupied slot, 4, not to the end of the file at 5. The free slot
  // 3 is then among the listed ones.
  EXPECT_EQ(listOccupiedSlotsBeyondCount(), 4);
  EXPECT_EQ(fp.readHost("MDN"), "4\r\n");
  // Nothing beyond it: the counter file is not rewritten.
  writeTable(fp, {occupied(1), kFreeBytes}, 2);
  // Slot 2 is free, yet the counter is not lowered to the last occupied slot.
  EXPECT_EQ(listOccupiedSlotsBeyondCount(), 2);
  EXPECT_EQ(fp.readHost("MDN"), "2\r\n");
  EXPECT_FALSE(channelOpen(1));
}

TEST(DunningFile, AMissingCounterFileWritesNoEntry) {
  FakePlatform fp;
  writeTable(fp, {occupied(1)}, 1);
  std::remove((fp.fk() + "/MDN").c_str());
  EXPECT_THROW(addDunningRecord(5, "1.00", 0), Failure);
  // 62 bytes are slot 0 and slot 1, so the counter must be read before a record is appended.
  EXPECT_EQ(fp.readHost("MAHN.RDM").size(), 62u);
}

}  // namespace
}  // namespace orv::test
