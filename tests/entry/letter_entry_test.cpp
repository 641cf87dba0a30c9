#include "flow/letter_text.h"

#include <gtest/gtest.h>

#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/platform.h"
#include "services/screen/console.h"
#include "support/fake_platform.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

// text may be at most 60 bytes long: the subtraction is unsigned, so at 61 it would wrap to a huge
// count and the string constructor would throw.
std::string record(const std::string& text) { return text + std::string(60 - text.size(), ' '); }

// Runs the letter entry on the keys until it passes control on (gives where
// to) or the keys run out (gives nullptr).
Entry runEntry(FakePlatform& fp, const std::string& keys) {
  document() = DocumentState{};
  document().kind = DocumentKind::Letter;
  fp.type(keys);
  try {
    letterTextEntry();
  } catch (const Transfer& t) {
    return t.next;
  } catch (const KeysExhausted&) {
  }
  return nullptr;
}

TEST(LetterTextEnd, OnlyADashAloneEndsTheText) {
  for (const char* end : {"-", "- ", "-   ", "-                                                           "})
    EXPECT_TRUE(isLetterTextEnd(end)) << "[" << end << "]";
  for (const char* text : {"", " -", "--", "- Termin am Montag", "-x", "Ende"})
    EXPECT_FALSE(isLetterTextEnd(text)) << "[" << text << "]";
  // What is stored counts: a dash followed by 59 blanks and more is the end as stored.
  EXPECT_TRUE(isLetterTextEnd("-" + std::string(59, ' ') + "abc"));
}

TEST(LetterTextFile, RecordsOfSixtyBytesFromRecordOne) {
  FakePlatform fp;
  writeLetterLine(1, "Sehr geehrte Frau Meier,");
  writeLetterLine(2, std::string(70, 'x'));
  std::string file = fp.readHost("BRTEX.RDM");
  // Two lines make three records: record 0 comes first although nothing is written to it here, so
  // line n starts at byte n * 60.
  ASSERT_EQ(file.size(), 180u);
  EXPECT_EQ(file.substr(60, 60), record("Sehr geehrte Frau Meier,"));
  EXPECT_EQ(file.substr(120, 60), std::string(60, 'x'));
  EXPECT_EQ(readLetterLine(1), record("Sehr geehrte Frau Meier,"));
  // Record 3 would start at byte 180, which is the end of the file.
  EXPECT_THROW(readLetterLine(3), Failure);
}

TEST(LetterTextEntry, DiscardedLineAndWeiterReplacingTheEnd) {
  FakePlatform fp;
  // The space bar stores a line and F drops it, x being ignored. The first end goes to record 3;
  // {RIGHT}{RET} then picks the second button, and "Zeile drei" overwrites that record. The next
  // end lands in record 4, and a plain {RET} leads on to printing.
  Entry next = runEntry(fp,
                        "Zeile eins{RET} "
                        "Falsch{RET}xF"
                        "- Termin am Montag{RET} "
                        "-{RET} {RIGHT}{RET}"
                        "Zeile drei{RET} "
                        "-{RET} {RET}");
  EXPECT_EQ(next, &printStart);
  std::string file = fp.readHost("BRTEX.RDM");
  ASSERT_EQ(file.size(), 300u);
  EXPECT_EQ(file.substr(60, 60), record("Zeile eins"));
  EXPECT_EQ(file.substr(120, 60), record("- Termin am Montag"));
  EXPECT_EQ(file.substr(180, 60), record("Zeile drei"));
  EXPECT_EQ(file.substr(240, 60), record("-"));
  EXPECT_EQ(document().letter_line, 4);
  const auto& s = screen();
  EXPECT_EQ(s.rowText(20).substr(2, 25), "Ende? bitte '-' eingeben!");
  EXPECT_EQ(s.rowText(3).substr(65, 6), "Zeile:");
  EXPECT_EQ(s.rowText(4).substr(65, 2), "4 ");
  // Storing the end blanked the echo of the last line; its title stays.
  EXPECT_EQ(s.rowText(14).substr(2, 15), "Letzte Zeile...");
  EXPECT_EQ(s.at(3, 14).fg, 8);
  EXPECT_EQ(s.rowText(16), std::string(80, ' '));
}

TEST(LetterTextEntry, ScreenWhileALineWaitsForItsConfirmation) {
  FakePlatform fp;
  EXPECT_EQ(runEntry(fp, "Erste Zeile{RET}"), nullptr);
  const auto& s = screen();
  // 11 typed characters and 50 underscores make 61 input places, one more than a record holds.
  EXPECT_EQ(s.rowText(8).substr(2, 63), ">Erste Zeile" + std::string(50, '_') + " ");
  EXPECT_EQ(s.rowText(10).substr(2, 38), "OK = Leertaste      FEHLER = Taste 'F'");
  EXPECT_EQ(s.at(3, 10).fg, 4);
  EXPECT_EQ(s.rowText(24).substr(70, 5), "09:05");
  EXPECT_EQ(s.at(71, 24).fg, 8);
  EXPECT_EQ(s.rowText(4).substr(65, 2), "1 ");
  EXPECT_EQ(fp.readHost("BRTEX.RDM"), "");  // nothing stored before the confirmation
}

TEST(LetterTextEntry, ConfirmedLineClearsTheMessagesAndAsksTheNext) {
  FakePlatform fp;
  EXPECT_EQ(runEntry(fp, "Erste Zeile{RET} "), nullptr);
  const auto& s = screen();
  EXPECT_EQ(s.rowText(10), std::string(80, ' '));
  EXPECT_EQ(s.rowText(16).substr(2, 60), record("Erste Zeile"));  // the echo, as stored
  EXPECT_EQ(s.at(3, 16).fg, 8);
  EXPECT_EQ(s.rowText(4).substr(65, 2), "2 ");
  EXPECT_EQ(s.rowText(8).substr(2, 63), ">" + std::string(61, '_') + " ");
}

TEST(LetterTextEntry, AbbruchGoesToTheMainMenuAndEscapeGoesOn) {
  FakePlatform fp;
  EXPECT_EQ(runEntry(fp, "-{RET} " + pickButton(3)), &enterMainMenu);
  EXPECT_EQ(fp.readHost("BRTEX.RDM").substr(60, 60), record("-"));
  // The document starts afresh but the file stays, so "Text" overwrites the end that the run
  // before left in record 1.
  EXPECT_EQ(runEntry(fp, "-{RET} {ESC}Text{RET} -{RET} {RET}"), &printStart);
  EXPECT_EQ(fp.readHost("BRTEX.RDM").substr(60, 120), record("Text") + record("-"));
}

}  // namespace
}  // namespace orv::test
