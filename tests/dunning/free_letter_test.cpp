/*
 * Follows a letter from the typed keys to the stored BRTEX.RDM records and the printed bytes. The
 * flow tests write the customer files first, run the whole program through E2E and then compare
 * printer, file and screens. The last test calls letterBody directly on a printer that can refuse
 * output, so it prepares the letter lines and the shared document state itself. Each stored line
 * takes 60 bytes, and a line holding only "-" ends the text without being printed.
 */
#include <gtest/gtest.h>

#include "dunning/dunning_test_data.h"
#include "dunning/letter_printing.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/letter_text.h"
#include "services/core/control.h"
#include "support/e2e.h"
#include "support/fake_platform.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

// The text must already be in code page 437 and at most 60 bytes long; a longer one would make the
// unsigned subtraction wrap around.
std::string record(const std::string& text) { return text + std::string(60 - text.size(), ' '); }

// Three lines, one line discarded with F, "-" and WEITER, then "-" and DRUCKEN.
const std::string kLetterKeys =
    "Sehr geehrte Frau Mustermann,{RET} "
    "Tippfehler{RET}F"
    "- Termin am Montag, 10 Uhr{RET} "
    "-{RET} {RIGHT}{RET}"
    "Mit freundlichen " +
    std::string("Grüßen") +
    "{RET} "
    "-{RET} {RET}";

void installCustomer(E2E& e) {
  // customerFile puts a blank record in front, so this customer is number 1, the number the tests
  // type after "b".
  e.writeFk("KARTEI.RDM",
            customerFile({customerBytes("Frau", "Erika Mustermann", cp437("Hauptstraße 3"), "33333 Musterstadt")}));
  e.writeFk("ADN", "1\r\n");
}

struct LetterCase {
  const char* name;
  const char* letterhead_keys;
  const char* fixture;
};
// How gtest and ctest name the case.
void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.name; }

class FreeLetter : public ::testing::TestWithParam<LetterCase> {};

TEST_P(FreeLetter, PrintsTheStoredLinesUnderTheAddressThenRestarts) {
  E2E e;
  installCustomer(e);
  // An earlier, longer letter: its lines after the new end are not printed.
  std::string old_text = std::string(60, ' ');
  // Old lines take records 1 to 6. The new letter with its "-" fills 1 to 4, which leaves "alt 5"
  // and the old "-" behind its end.
  for (const char* line : {"alt 1", "alt 2", "alt 3", "alt 4", "alt 5", "-"}) old_text += record(line);
  e.writeFk("BRTEX.RDM", old_text);
  // The first snapshot catches the message waiting for RETURN, the second the menu after the
  // restart; "q" then ends the run with status 0.
  std::string keys = "b1{RET}" + kLetterKeys + GetParam().letterhead_keys + "{SNAP}{RET}{SNAP}q";
  EXPECT_EQ(e.run(keys, "14.07.1995", "10:11:12"), 0) << e.stderr_text;
  expectFixture(std::string("dunning/fixtures/") + GetParam().fixture, e.printer);
  std::string file = e.readFk("BRTEX.RDM");
  // "Tippfehler" is gone because the next line took its record, and the first "-" was likewise
  // overwritten when the letter went on. "- Termin" shows that a dash ends the text only when it
  // stands alone.
  EXPECT_EQ(file, std::string(60, ' ') + record("Sehr geehrte Frau Mustermann,") +
                      record("- Termin am Montag, 10 Uhr") + record(cp437("Mit freundlichen Grüßen")) + record("-") +
                      record("alt 5") + record("-"));
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find("Alle Daten an den"), std::string::npos);
  EXPECT_NE(e.snaps[0].all().find("Drucker übergeben!"), std::string::npos);
  EXPECT_NE(e.snaps[0].all().find("RETURN"), std::string::npos);
  // The restart leads through the title screen to the main menu.
  EXPECT_EQ(e.snaps[1].text(1, 1, 14), "E= Einstellung");
}

INSTANTIATE_TEST_SUITE_P(Letterhead, FreeLetter,
                         ::testing::Values(LetterCase{"without", "{RET}", "letter_plain.prn"},
                                           LetterCase{"with", "{RIGHT}{RET}", "letter_letterhead.prn"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FreeLetterFlow, AbbruchLeavesForTheMainMenuWithoutPrinting) {
  E2E e;
  installCustomer(e);
  EXPECT_EQ(e.run("b1{RET}Zeile{RET} -{RET} " + pickButton(3) + "{SNAP}q"), 0);
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
  EXPECT_TRUE(e.printer.empty());
  // Skips the blank record 0. The typed lines stay stored although nothing was printed.
  EXPECT_EQ(e.readFk("BRTEX.RDM").substr(60), record("Zeile") + record("-"));
}

TEST(FreeLetterFlow, FirstLineDashPrintsNoTextLines) {
  E2E e;
  installCustomer(e);
  EXPECT_EQ(e.run("b1{RET}-{RET} {RET}{RET}{RET}q", "14.07.1995", "10:11:12"), 0) << e.stderr_text;
  // The page top and the head, and not one line of text after them.
  std::string head =
      "                                                 D a t u m   : 14.07.1995\r\n\r\n\r\n\r\n\r\n\r\n";
  // Guards the subtraction below, which would wrap around on a shorter output.
  ASSERT_GE(e.printer.size(), head.size());
  // The head must be the very end of the output, so any text line after it would fail the
  // comparison.
  EXPECT_EQ(e.printer.substr(e.printer.size() - head.size()), head);
}

// A printer that refuses output after a number of sends.
class FailingPrinter : public FakePlatform {
 public:
  int sends_left = 1000;
  bool send(const std::string& bytes) override {
    // The count drops on refused sends too, so once used up the printer keeps refusing until the
    // test sets a new count. Refused bytes do not reach the base class.
    if (sends_left-- <= 0) return false;
    return FakePlatform::send(bytes);
  }
};

TEST(FreeLetterBody, EveryLetterPrintsFromItsFirstLineEvenAfterAFailedOne) {
  FailingPrinter fp;
  for (std::int32_t n = 1; n <= 3; ++n) writeLetterLine(n, "Zeile " + std::to_string(n));
  writeLetterLine(4, "-");
  // The document state is shared, so it is reset here to keep values of an earlier test out.
  document() = DocumentState{};
  document().kind = DocumentKind::Letter;
  fp.sends_left = 9;  // the head (8 lines) and the first text line
  // The tenth send, within the second text line, fails. A reading position kept from this attempt
  // would make the next letter start too late.
  EXPECT_THROW(letterBody(), Failure);
  // Drops the output of the failed attempt, so the comparison below sees the second letter alone.
  fp.printed.clear();
  fp.sends_left = 1000;
  fp.type("{RET}");
  bool passed_on = false;
  // A finished letter leaves letterBody by an exception, not by returning; a plain return would
  // leave passed_on false.
  try {
    letterBody();
  } catch (const Transfer&) {
    passed_on = true;
  } catch (const ProgramEnd&) {
    passed_on = true;  // the restart without a program to start again
  }
  EXPECT_TRUE(passed_on);
  // Each printed line is 60 bytes plus CR and LF, so three lines are the last 186 bytes. They must
  // begin with "Zeile 1", and no "-" may follow "Zeile 3".
  std::string text = fp.printed.substr(fp.printed.size() - 3 * 62);
  EXPECT_EQ(text, record("Zeile 1") + "\r\n" + record("Zeile 2") + "\r\n" + record("Zeile 3") + "\r\n");
}

}  // namespace
}  // namespace orv::test
