/*
 * Pins down the bytes of the 146-byte customer records in KARTEI.RDM, and how storing addresses,
 * updating statistics and scanning for names work on them together with the counter in ADN. Tests
 * that touch files create a FakePlatform first, put the starting files in place with writeHost and
 * read the raw bytes back with readHost. Record n starts at byte 146 * n and record 0 is blank
 * filler, so customers count from 1. Refused calls throw Failure, and the channelOpen checks make
 * sure that no file channel stays open afterwards.
 */
#include "flow/customer_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "services/core/control.h"
#include "services/dos/files.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// Record 0 as the installation writes it, then the given records.
std::string customerFile(const std::vector<std::string>& records) {
  // Without the blank record 0 the first given record would sit at byte 0 and no longer be
  // customer 1.
  std::string bytes(146, ' ');
  for (auto& r : records) bytes += r;
  return bytes;
}

// A record with every field filled, each with its own characters.
CustomerRecord fullRecord() {
  // The field widths are 10, 28, 28, 34, 15, 2, 10, 3, 3, 3 and 10, together 146. Since the
  // letters differ from field to field, a field written too wide or in the wrong place shows up in
  // a byte comparison.
  CustomerRecord r;
  r.anrede = "Frau AAAAA";
  r.name = "Name BBBBBBBBBBBBBBBBBBBBBBB";
  r.strasse = "Weg CCCCCCCCCCCCCCCCCCCCCCCC";
  r.plz_ort = "12345 DDDDDDDDDDDDDDDDDDDDDDDDDDDD";
  r.reserved1 = "EEEEEEEEEEEEEEE";
  r.reserved2 = "FF";
  r.turnover = "1234.5 GGG";
  r.reminders = "2 H";
  r.documents = "7 I";
  r.offers = "3 J";
  r.last_date = "01.02.1994";
  return r;
}

// For n = 1 this gives bytes 146 to 291. substr throws if the file ends before that start, and
// returns fewer bytes if it ends inside the record.
std::string recordBytes(const std::string& file, int n) { return file.substr(146 * n, 146); }

TEST(CustomerRecordLayout, FieldsLieAtTheirOffsets) {
  std::string b = customerRecordBytes(fullRecord());
  ASSERT_EQ(b.size(), 146u);
  struct Case {
    int offset;
    const char* text;
  };
  // An offset is the sum of the widths before it: 66 = 10 + 28 + 28, and the date at 136 takes the
  // last 10 bytes. For the long address fields just the beginning is compared.
  for (Case c : {Case{0, "Frau AAAAA"}, Case{10, "Name B"}, Case{38, "Weg C"}, Case{66, "12345 D"},
                 Case{100, "EEEEEEEEEEEEEEE"}, Case{115, "FF"}, Case{117, "1234.5 GGG"}, Case{127, "2 H"},
                 Case{130, "7 I"}, Case{133, "3 J"}, Case{136, "01.02.1994"}})
    EXPECT_EQ(b.substr(static_cast<std::size_t>(c.offset), std::string(c.text).size()), c.text) << c.offset;
  // The round trip covers the field ends that the prefixes above leave out.
  EXPECT_EQ(customerRecordBytes(customerRecordFromBytes(b)), b);
}

TEST(CustomerRecordLayout, FirstAddressIsRecordOneAndRaisesTheCounter) {
  FakePlatform fp;
  // A counter of 0 makes 1 the next number, so the store below appends a record instead of
  // changing one.
  fp.writeHost("ADN", "0\r\n");
  fp.writeHost("KARTEI.RDM", customerFile({}));
  storeAddress(1, "Herrn", "Karl Meier", "Hauptstr. 1", "12345 Berlin");
  std::string file = fp.readHost("KARTEI.RDM");
  ASSERT_EQ(file.size(), 292u);
  EXPECT_EQ(file.substr(0, 146), std::string(146, ' '));
  // The address fields take 10 + 28 + 28 + 34 = 100 bytes, and the other 46 bytes of a new record
  // are blanks, not zeros.
  EXPECT_EQ(recordBytes(file, 1), "Herrn     " + std::string("Karl Meier") + std::string(18, ' ') + "Hauptstr. 1" +
                                      std::string(17, ' ') + "12345 Berlin" + std::string(22, ' ') +
                                      std::string(46, ' '));
  EXPECT_EQ(fp.readHost("ADN"), "1\r\n");
  EXPECT_EQ(readAddressCount(), 1);
  EXPECT_FALSE(channelOpen(1));
}

TEST(CustomerRecordLayout, AddressTextsAreCutOrPaddedToTheirWidths) {
  FakePlatform fp;
  fp.writeHost("ADN", "0\r\n");
  fp.writeHost("KARTEI.RDM", customerFile({}));
  std::string forty = "Vierzig Zeichen langer Kundenname 123456";
  ASSERT_EQ(forty.size(), 40u);
  storeAddress(1, "Sehr geehrte Frau", forty, std::string(30, 's'), std::string(40, 'p'));
  // Number 2 is accepted because the call before raised the counter to 1. Empty texts become
  // blanks, so the record looks just like the filler record.
  storeAddress(2, "", "", "", "");
  CustomerRecord r = readCustomer(1);
  EXPECT_EQ(r.anrede, "Sehr geehr");
  EXPECT_EQ(r.name, forty.substr(0, 28));
  EXPECT_EQ(r.strasse, std::string(28, 's'));
  EXPECT_EQ(r.plz_ort, std::string(34, 'p'));
  EXPECT_EQ(recordBytes(fp.readHost("KARTEI.RDM"), 2), std::string(146, ' '));
}

TEST(CustomerRecordLayout, ChangedAddressKeepsEveryOtherField) {
  FakePlatform fp;
  CustomerRecord old = fullRecord();
  std::string rec = customerRecordBytes(old);
  fp.writeHost("ADN", "3\r\n");
  fp.writeHost("KARTEI.RDM", customerFile({rec, rec, rec}));
  // Number 3 equals the counter, so this changes an existing record and must leave the counter
  // alone.
  storeAddress(3, "Firma", "Neu GmbH", "Ring 2", "99999 Ort");
  std::string file = fp.readHost("KARTEI.RDM");
  EXPECT_EQ(file.size(), 4u * 146);
  std::string r3 = recordBytes(file, 3);
  EXPECT_EQ(r3.substr(0, 100), customerRecordBytes({"Firma", "Neu GmbH", "Ring 2", "99999 Ort"}).substr(0, 100));
  // Bytes 100 to 145 hold the reserved fields and the statistics. A store that built the record
  // from the address alone would wipe them out.
  EXPECT_EQ(r3.substr(100), rec.substr(100));
  EXPECT_EQ(recordBytes(file, 2), rec);
  EXPECT_EQ(fp.readHost("ADN"), "3\r\n");
}

TEST(CustomerRecordLayout, StoringNeedsAnExistingOrTheNextNumber) {
  FakePlatform fp;
  fp.writeHost("ADN", "2\r\n");
  std::string rec = customerRecordBytes(fullRecord());
  fp.writeHost("KARTEI.RDM", customerFile({rec, rec}));
  // With a counter of 2 the valid numbers are 1 to 3. Number 4 would leave a gap at record 3, and
  // 0 is the filler record.
  for (int n : {0, -1, 4}) {
    EXPECT_THROW(storeAddress(n, "a", "b", "c", "d"), Failure) << n;
    EXPECT_FALSE(channelOpen(1));
  }
  // The refusal has to come before the first write, to the records as well as to the counter.
  EXPECT_EQ(fp.readHost("KARTEI.RDM"), customerFile({rec, rec}));
  EXPECT_EQ(fp.readHost("ADN"), "2\r\n");
}

TEST(CustomerRecordLayout, ReadingFailsBeyondTheEndAndForRecordZero) {
  FakePlatform fp;
  fp.writeHost("ADN", "1\r\n");
  std::string rec = customerRecordBytes(fullRecord());
  // The five extra bytes start a record 2 without completing it, while record 3 lies wholly past
  // the end. Both must fail instead of returning a padded record.
  fp.writeHost("KARTEI.RDM", customerFile({rec}) + "short");
  EXPECT_EQ(readCustomer(1).name, fullRecord().name);
  for (int n : {0, -3, 2, 3}) {
    EXPECT_THROW(readCustomer(n), Failure) << n;
    EXPECT_FALSE(channelOpen(1)) << n;
  }
  // Reading past the end must not lengthen the file.
  EXPECT_EQ(fp.readHost("KARTEI.RDM"), customerFile({rec}) + "short");
}

TEST(CustomerRecordLayout, WorksWhileTheCallerHoldsChannelOne) {
  FakePlatform fp;
  fp.writeHost("ADN", "0\r\n");
  fp.writeHost("INTER.RDM", std::string(69 * 2, 'x'));
  // Channel 1 is taken here with another file and another record length, so the calls below have
  // to work without it and must neither close nor reuse it.
  openFile(FileMode::Random, 1, "C:\\FK\\INTER.RDM", 69);
  storeAddress(1, "Herrn", "Meier", "Weg 1", "1 Ort");
  recordDocument(1, 5);
  EXPECT_EQ(readCustomer(1).documents, "1  ");
  EXPECT_EQ(readAddressCount(), 1);
  EXPECT_TRUE(channelOpen(1));
  // A channel opened in place of channel 1 must be given back as well.
  EXPECT_FALSE(channelOpen(2));
  closeFile(1);
}

TEST(AddressCounter, MissingOrDamagedCounterFails) {
  FakePlatform fp;
  EXPECT_THROW(readAddressCount(), Failure);
  // In turn: no line at all, no number, a negative number, and a number without its line end, as a
  // write cut short would leave it.
  for (const char* bad : {"", "x\r\n", "-1\r\n", "5"}) {
    fp.writeHost("ADN", bad);
    EXPECT_THROW(readAddressCount(), Failure) << bad;
    EXPECT_FALSE(channelOpen(1));
  }
  fp.writeHost("ADN", "17\r\n");
  EXPECT_EQ(readAddressCount(), 17);
}

TEST(AddressCounter, StoringWithoutACounterChangesNothing) {
  FakePlatform fp;
  fp.writeHost("KARTEI.RDM", customerFile({}));
  // The counter decides whether number 1 is allowed, so it has to be read before the record file
  // is written.
  EXPECT_THROW(storeAddress(1, "a", "b", "c", "d"), Failure);
  EXPECT_EQ(fp.readHost("KARTEI.RDM"), customerFile({}));
}

TEST(CustomerStatistics, BlankFieldsCountFromZero) {
  FakePlatform fp;
  fp.writeHost("ADN", "0\r\n");
  fp.writeHost("KARTEI.RDM", customerFile({}));
  storeAddress(1, "Herrn", "Meier", "Weg 1", "1 Ort");
  countOffer(1);
  recordDocument(1, 123.45);
  countReminder(1);
  CustomerRecord r = readCustomer(1);
  // Blank turnover reads as 0, and 0 + 123.45 is written from the left and padded to 10
  // characters.
  EXPECT_EQ(r.turnover, "123.45    ");
  EXPECT_EQ(r.reminders, "1  ");
  EXPECT_EQ(r.documents, "1  ");
  EXPECT_EQ(r.offers, "1  ");
  // The test sets no date itself; this is the day the fake platform reports. Of the three updates,
  // recordDocument is the one that stamps it.
  EXPECT_EQ(r.last_date, "14.07.1995");
  EXPECT_EQ(r.reserved1 + r.reserved2, std::string(17, ' '));
  recordDocument(1, 100);
  r = readCustomer(1);
  EXPECT_EQ(r.turnover, "223.45    ");
  EXPECT_EQ(r.documents, "2  ");
}

TEST(CustomerStatistics, EachUpdateChangesOnlyItsFields) {
  FakePlatform fp;
  std::string rec = customerRecordBytes(fullRecord());
  fp.writeHost("ADN", "2\r\n");
  fp.writeHost("KARTEI.RDM", customerFile({rec, rec}));
  struct Case {
    const char* what;
    // A plain function pointer takes lambdas without captures, which is why customer number 2 is
    // written out in them.
    void (*update)();
    std::string expected;  // record 2 afterwards
  };
  // Builds the expected record by overwriting a copy of rec. The text must have the full field
  // width, or old characters remain: "4  " has to cover all of "3 J".
  auto with = [&](int offset, const std::string& text) {
    std::string b = rec;
    b.replace(static_cast<std::size_t>(offset), text.size(), text);
    return b;
  };
  std::string doc = with(117, "1244.5    ");  // "1234.5 GGG" reads as 1234.5
  // Joins four pieces: everything before 130 with the new turnover, the document count raised from
  // 7 to 8, the untouched offers at 133, and the new date at 136.
  doc = doc.substr(0, 130) + "8  " + doc.substr(133, 3) + "14.07.1995";
  for (const Case& c : {Case{"offer", [] { countOffer(2); }, with(133, "4  ")},
                        Case{"reminder", [] { countReminder(2); }, with(127, "3  ")},
                        Case{"document", [] { recordDocument(2, 10); }, doc}}) {
    // Starts from fresh records, so that one case's update does not show up in the next.
    fp.writeHost("KARTEI.RDM", customerFile({rec, rec}));
    c.update();
    std::string file = fp.readHost("KARTEI.RDM");
    // Comparing the whole file also proves that record 0 and customer 1 stay as they were.
    EXPECT_EQ(file, customerFile({rec, c.expected})) << c.what;
    EXPECT_FALSE(channelOpen(1));
  }
}

TEST(CustomerStatistics, ValuesAreCutAtTheirWidths) {
  FakePlatform fp;
  CustomerRecord r = fullRecord();
  r.documents = "999";
  r.offers = "999";
  r.reminders = "999";
  r.turnover = "9999999.5";
  fp.writeHost("ADN", "1\r\n");
  fp.writeHost("KARTEI.RDM", customerFile({customerRecordBytes(r)}));
  recordDocument(1, 1000000.25);  // 10999999.75 has eleven characters
  countOffer(1);
  countReminder(1);
  CustomerRecord after = readCustomer(1);
  EXPECT_EQ(after.documents, "100");  // 1000 keeps its first three characters
  EXPECT_EQ(after.offers, "100");
  EXPECT_EQ(after.reminders, "100");
  // The text is cut, not rounded: rounding 10999999.75 to one decimal would end in 8.
  EXPECT_EQ(after.turnover, "10999999.7");
}

TEST(CustomerStatistics, CustomerZeroNeverTouchesTheFile) {
  FakePlatform fp;
  fp.writeHost("ADN", "0\r\n");
  // Unlike storeAddress, which throws for such numbers, the statistics calls return quietly for 0
  // and below.
  recordDocument(0, 50);
  countOffer(0);
  countReminder(0);
  recordDocument(-2, 50);
  // No record file was set up, so its absence shows that the calls did not even open it for
  // writing. Both spellings are checked because host file names may be case-sensitive.
  EXPECT_FALSE(std::filesystem::exists(fp.fk() + "/KARTEI.RDM"));
  EXPECT_FALSE(std::filesystem::exists(fp.fk() + "/kartei.rdm"));
}

TEST(CustomerNameScan, MatchesInnerPartsByteForByte) {
  CustomerRecord r;
  r.name = "Karl Meier";
  struct Case {
    const char* text;
    bool match;
  };
  // The name counts as its full 28-character field: "Karl Meier" with 18 blanks still matches,
  // with 19 it is longer than the field. An empty text matches nothing.
  for (Case c : {Case{"Meier", true}, Case{"l M", true}, Case{"meier", false}, Case{"", false}, Case{"Meier   ", true},
                 Case{"Karl Meier"
                      "                  ",
                      true},
                 Case{"Karl Meier"
                      "                   ",
                      false},
                 Case{"Meyer", false}})
    EXPECT_EQ(nameMatches(r, c.text), c.match) << "[" << c.text << "]";
}

TEST(CustomerNameScan, GoesOnFromAGivenNumberAndStopsAtTheEndOrTheLimit) {
  FakePlatform fp;
  auto rec = [](const char* name) {
    CustomerRecord r;
    r.name = name;
    return customerRecordBytes(r);
  };
  fp.writeHost("ADN", "4\r\n");
  fp.writeHost("KARTEI.RDM", customerFile({rec("Meier"), rec("Schulz"), rec("Meiersen"), rec("Meier")}));
  CustomerRecord found;
  EXPECT_EQ(scanForName("Meier", 1, 999, found), 1);
  // The start number is included in the scan. Record 2 does not match, and record 3 does because
  // "Meier" is part of "Meiersen". To go on after a hit, a caller passes the hit plus one.
  EXPECT_EQ(scanForName("Meier", 2, 999, found), 3);
  EXPECT_EQ(found.name.substr(0, 8), "Meiersen");
  EXPECT_EQ(scanForName("Meier", 4, 999, found), 4);
  EXPECT_EQ(scanForName("Meier", 5, 999, found), 0);  // the end of the file
  // The limit is the last number looked at, so the match in record 3 is not reached. The result 0
  // can mean "none" because record 0 is no customer.
  EXPECT_EQ(scanForName("Meier", 2, 2, found), 0);    // the limit
  EXPECT_EQ(scanForName("", 1, 999, found), 0);
  EXPECT_FALSE(channelOpen(1));
}

}  // namespace
}  // namespace orv::test
