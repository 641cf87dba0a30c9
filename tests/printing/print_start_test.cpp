/*
 * Checks how the printing of a document starts: the letterhead lines, the job title, the questions
 * after key 2, the bytes down to the totals, and what the printer is told about jobs and sheets.
 * The flow tests run the program through E2E with scripted keys; the scripts end while it still
 * waits for input, so kExitScriptUsedUp is the expected end. The tests of job title and print jobs
 * call the code in this process instead and work on shared state such as document(), settings()
 * and platform(), which they reset afterwards.
 */
#include "printing/print_start.h"

#include <gtest/gtest.h>

#include "entry/entry_state.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/settings_file.h"
#include "printing/document_keys.h"
#include "printing/printing_state.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/platform.h"
#include "services/print/printer.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

TEST(LetterheadLines, FieldsAtStoredWidthsMakeLinesOf71) {
  // The stored widths are 20, 20, 20, 30 and 20, so the gaps bring each text line to 71: 20 + 31 +
  // 20, 20 + 21 + 30 and 51 + 20. The function only joins and does not pad, so a field of another
  // width would shift what follows it.
  const std::array<std::string, 5> fields = {"Korlund Software    ", "Inh. M. Korlund     ", "      Hauptstr. 12  ",
                                             "               12345 Musterort", "   Tel. 01234/56789 "};
  const auto lines = letterheadLines(fields);
  EXPECT_EQ(lines[0], fields[0] + std::string(31, ' ') + fields[2]);
  EXPECT_EQ(lines[1], fields[1] + std::string(21, ' ') + fields[3]);
  EXPECT_EQ(lines[2], std::string(71, '_'));
  EXPECT_EQ(lines[3], std::string(51, ' ') + fields[4]);
  for (const auto& line : lines) EXPECT_EQ(line.size(), 71u);
  // Field 3 starts in column 52, field 4 in column 42, field 5 in column 52.
  EXPECT_EQ(lines[0].find("Hauptstr") - 6, 51u);
  EXPECT_EQ(lines[3].find("Tel") - 3, 51u);
}

TEST(LetterheadLines, BeforeAnyReadingOnlyTheRuleShows) {
  const auto lines = letterheadLines({});
  EXPECT_EQ(lines[0], std::string(31, ' '));
  EXPECT_EQ(lines[1], std::string(21, ' '));
  EXPECT_EQ(lines[2], std::string(71, '_'));
  EXPECT_EQ(lines[3], std::string(51, ' '));
}

TEST(PrintJobTitle, KindAndDocumentNumber) {
  CivilTime day;
  day.year = 2027, day.month = 3, day.day = 1;
  initClock("", &day);
  DocumentState& d = document();
  // The confirmation takes the offer number, the reminder the invoice number with four digits and
  // no year, and the letter none. The two numbers differ so that a mix-up shows.
  d.invoice_number = 42;
  d.offer_number = 7;
  struct Case {
    DocumentKind kind;
    const char* title;
  } cases[] = {{DocumentKind::Invoice, "Rechnung 27-00042"},
               {DocumentKind::Offer, "Angebot 27-00007"},
               {DocumentKind::Confirmation, "Auftragsbestätigung 27-00007"},
               {DocumentKind::Letter, "Brief"},
               {DocumentKind::Reminder, "Mahnung 0042"}};
  for (const auto& c : cases) {
    d.kind = c.kind;
    EXPECT_EQ(printJobTitle(), cp437(c.title)) << kindText(c.kind);
  }
  resetEntrySubsystem();
}

// ---- the print start end to end ----------------------------------------------

const std::string kThreeLines = lineKeys({"12.05.95", "Fliesen verlegen", "12,5", "3", "2,40"}) +
                                lineKeys({"13.05.95", "Anfahrt", "", "", ""}) +
                                lineKeys({"14.05.95", "Kleber Größe 2", "2", "1", "10"});

std::string crlf(int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += "\r\n";
  return out;
}

// 51 bytes as printed, including the empty line between street and town; the tests add this size
// to two bytes for each line end before it.
const std::string kAddress = "Herrn\r\nHans Meier\r\nHauptstr. 5\r\n\r\n12345 Musterort\r\n";

// Prints an invoice of three lines with these answers after key 2 of the help
// mode; gives the printer bytes before the totals.
std::string printInvoice(E2E& e, const std::string& answers) {
  EXPECT_EQ(e.run(documentKeys('r', kThreeLines) + "2" + answers), kExitScriptUsedUp) << e.stderr_text;
  bool totals = false;
  std::string printed = untilTotals(e.printer, totals);
  // Without totals untilTotals() returns all the bytes, so this check tells a finished page from
  // one that broke off.
  EXPECT_TRUE(totals) << utf8(e.printer);
  return printed;
}

TEST(PrintStartFlow, InvoiceWithLetterhead) {
  E2E e;
  // The 110 blanks fill record 0. The name is converted before it is padded, since in UTF-8 each
  // umlaut counts as two bytes and the field would come out two columns short.
  e.writeFk("BRIEF.RDM", std::string(110, ' ') + padRight(cp437("Müller & Söhne"), 20) +
                             padRight("Fliesenlegermeister", 20) + padLeft("Am Markt 3", 20) +
                             padLeft("54321 Kleinstadt", 30) + padLeft("Tel. 0987/65432", 20));
  const std::string printed = printInvoice(e, "{RIGHT}{RET}");
  // The probe line, an empty line, the letterhead, eight empty lines, the address.
  EXPECT_EQ(printed.substr(0, 4), "\r\n\r\n");
  expectFixture("printing/fixtures/print_invoice_letterhead.prn", printed);
  // The same letterhead on the screen, from the top, and the address below it.
  const Snapshot& s = e.snaps.back();
  // The 37 blanks are the 6 that fill the name up to 20 and the gap of 31; column 72 lies beyond
  // the 71 of the line and stays blank.
  EXPECT_EQ(s.text(1, 1, 72), "Müller & Söhne" + std::string(37, ' ') + "          Am Markt 3 ");
  EXPECT_EQ(s.text(1, 2, 72), "Fliesenlegermeister" + std::string(22, ' ') + "              54321 Kleinstadt ");
  EXPECT_EQ(s.text(1, 3, 72), std::string(71, '_') + " ");
  EXPECT_EQ(s.text(1, 4, 72), std::string(56, ' ') + "Tel. 0987/65432 ");
  EXPECT_EQ(s.text(1, 15, 6), "Herrn ");
  EXPECT_EQ(s.text(1, 19, 63), std::string(40, ' ') + "ORVANTIKUS PC VERS.2,01");
  EXPECT_EQ(s.text(1, 20, 61), std::string(42, ' ') + "AUSGABE AUF DRUCKER");
  EXPECT_EQ(s.text(1, 21, 16), "12345 Musterort ");
}

TEST(PrintStartFlow, InvoiceWithoutLetterhead) {
  E2E e;
  const std::string printed = printInvoice(e, "{RET}");
  // The probe line, three and eight empty lines, then the address block.
  EXPECT_EQ(printed.substr(0, 12 * 2 + kAddress.size()), crlf(12) + kAddress);
  expectFixture("printing/fixtures/print_invoice_no_letterhead.prn", printed);
  // Before any letterhead was read, only its rule shows on the screen.
  const Snapshot& s = e.snaps.back();
  EXPECT_EQ(s.text(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(s.text(1, 3, 72), std::string(71, '_') + " ");
}

TEST(PrintStartFlow, LetterheadQuestionLeftWithEscPrintsNeitherLetterheadNorItsBlankLines) {
  E2E e;
  const std::string printed = printInvoice(e, "{ESC}");
  // One probe line and eight empty lines make 9; the three lines that the answer NEIN prints in
  // place of the letterhead are missing.
  EXPECT_EQ(printed.substr(0, 9 * 2 + kAddress.size()), crlf(9) + kAddress);
}

TEST(PrintStartFlow, OfferAsOfferAndAsOrderConfirmation) {
  struct Case {
    const char *answer, *fixture, *kind;
  } cases[] = {{"{RET}", "printing/fixtures/print_offer.prn", "Angebot  Nr.: 95-00001"},
               {"{RIGHT}{RET}", "printing/fixtures/print_confirmation.prn", "Beleg    Nr.: 95-00001"}};
  for (const auto& c : cases) {
    E2E e;
    const std::string keys = documentKeys(
        'a', lineKeys({"1", "Fliesen verlegen", "12,5", "3", "2,40"}) + lineKeys({"2", "Material", "2", "1", "10"}));
    // The snapshot comes before the answer, so it shows the question. The closing {RET} answers
    // the letterhead question with its default, NEIN.
    EXPECT_EQ(e.run(keys + "2{SNAP}" + c.answer + "{RET}"), kExitScriptUsedUp);
    EXPECT_NE(e.snaps[0].all().find("Ausdruck als Angebot oder Auftragsbestätigung?"), std::string::npos);
    bool totals = false;
    const std::string printed = untilTotals(e.printer, totals);
    EXPECT_TRUE(totals);
    EXPECT_NE(printed.find(std::string(51, ' ') + c.kind + "\r\n"), std::string::npos) << c.answer;
    expectFixture(c.fixture, printed);
  }
}

TEST(PrintStartFlow, LetterGetsThePageTopAndAnEmptyLineInsteadOfTheHeader) {
  E2E e;
  const std::string keys = "b0{RET}{RET}Herrn{RET}Hans Meier{RET}Hauptstr. 5{RET}12345 Musterort{RET}{RIGHT}{RET}" +
                           std::string("Guten Tag{RET} -{RET} ") + "{RET}{RET}";
  e.run(keys);
  // 12 line ends, the address and one empty line are 24 + 51 + 2 = 77 bytes; the top is the same
  // as on an invoice without letterhead.
  ASSERT_GE(e.printer.size(), 12 * 2 + kAddress.size() + 2) << utf8(e.printer);
  EXPECT_EQ(e.printer.substr(0, 12 * 2 + kAddress.size() + 2), crlf(12) + kAddress + "\r\n");
  EXPECT_EQ(e.printer.find("Nr.: "), std::string::npos);
  EXPECT_EQ(e.printer.find("Blatt/Seite"), std::string::npos);
}

// The alerts met from key 2 of the help mode on, in order, for an offer over
// three pages (carry-over after 2 lines: 3, 2 and 1 lines).
std::vector<std::string> alertsOfThreePageOffer(const std::string& first_answer) {
  E2E e;
  // The 2 in the fourth line is the carry-over setting: six lines fill the pages as 3 + 2 + 1,
  // which brings two carry-over alerts.
  e.writeFk("MWST", "3\r\n14\r\n19\r\n2\r\n5\r\n");
  std::string keys = documentKeys('a', numberedLineKeys(6)) + "2";
  // Each alert is answered with its default, the first one as given.
  keys += "{SNAP}" + first_answer;
  // With the first answer this makes seven, one for each alert of the offer. The confirmation
  // meets only five; the screens snapped after its totals match none of the texts below and add
  // nothing.
  for (int k = 0; k < 6; ++k) keys += "{SNAP}{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp);
  std::vector<std::string> seen;
  for (const Snapshot& s : e.snaps) {
    const std::string all = s.all();
    if (all.find("Ausdruck als Angebot oder Auftragsbestätigung?") != std::string::npos) seen.push_back("offer");
    if (all.find("Soll der gespeicherte Briefkopf") != std::string::npos) seen.push_back("letterhead");
    if (all.find("Es ist ein Übertrag nötig,") != std::string::npos) seen.push_back("carry-over");
    if (all.find("Skontohinweis") != std::string::npos) seen.push_back("totals");
  }
  return seen;
}

TEST(PrintStartFlow, OfferQuestionOnEveryPageLetterheadQuestionOnce) {
  EXPECT_EQ(alertsOfThreePageOffer("{RET}"),
            (std::vector<std::string>{"offer", "letterhead", "carry-over", "offer", "carry-over", "offer", "totals"}));
}

TEST(PrintStartFlow, OrderConfirmationKeepsItsKindWithoutAskingAgain) {
  EXPECT_EQ(alertsOfThreePageOffer("{RIGHT}{RET}"),
            (std::vector<std::string>{"offer", "letterhead", "carry-over", "carry-over", "totals"}));
}

TEST(PrintStartFlow, PrinterOfflineGivesOneAlertThenPrintsWithoutProbe) {
  E2E e;
  // Offline while the letterhead question waits; switched on before " O K ".
  const std::string keys = documentKeys('r', kThreeLines) + "2{PRINTER OFFLINE}{RET}{SNAP}{PRINTER READY}{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp);
  const std::string alert = e.snaps[0].all();
  EXPECT_NE(alert.find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos) << alert;
  EXPECT_NE(alert.find("Bitte On-Line schalten!"), std::string::npos);
  EXPECT_NE(alert.find("Sonst wird das Programm beendet."), std::string::npos);
  EXPECT_NE(alert.find("Der Computer prüft, ob der Drucker betriebsbereit ist..."), std::string::npos);
  // No probe line: three and eight empty lines, then the address.
  EXPECT_EQ(e.printer.substr(0, 11 * 2 + kAddress.size()), crlf(11) + kAddress);
  bool totals = false;
  E2E normal;
  const std::string with_probe = printInvoice(normal, "{RET}");
  // Taking the two bytes of the probe line off a normal run must leave the same print, so the
  // alert may change nothing else on the page.
  EXPECT_EQ(untilTotals(e.printer, totals), with_probe.substr(2));
}

TEST(PrintStartFlow, PrinterStillOfflineAtTheRetryEndsInTheErrorAlert) {
  E2E e;
  const std::string keys = documentKeys('r', kThreeLines) + "2{PRINTER OFFLINE}{RET}{SNAP}{RET}{SNAP}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp);
  // Two {SNAP} and the snapshot taken at the end of the run make three. The count is asserted
  // because the lines below index into the list.
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_NE(e.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find("ORVANTIKUS PC Programmfehler:"), std::string::npos) << e.snaps[1].all();
  EXPECT_EQ(e.printer, "");
}

// ---- print jobs and sheets ---------------------------------------------------

// Records what the print side tells the printer besides the bytes.
struct RecordingPrinter : PrinterDevice {
  std::vector<std::string> events;
  std::string bytes;
  bool ready() override { return true; }
  bool send(const std::string& b) override {
    bytes += b;
    return true;
  }
  // The byte count marks the place of the event in the output, so a sheet change can be compared
  // with the position of a text.
  void newSheet() override { events.push_back("sheet at " + std::to_string(bytes.size())); }
  void setJobTitle(const std::string& title) override { events.push_back("title " + title); }
  bool endJob() override {
    events.push_back("end");
    return true;
  }
};

// Runs the flow from `first` in this process until the keys run out.
void runUntilKeysRunOut(Entry first) {
  // Entries hand over by throwing Transfer with the next one, and the loop calls that in turn, so
  // calls do not nest. It stops when an entry returns, the keys run out or 100 entries have run,
  // so a flow that circles cannot hang the test.
  Entry next = first;
  for (int k = 0; k < 100; ++k) {
    try {
      next();
      return;
    } catch (const Transfer& t) {
      next = t.next;
    } catch (const KeysExhausted&) {
      return;
    }
  }
}

TEST(PrintJobs, OneJobPerDocumentNamedByItsNumberANewSheetPerContinuationPage) {
  FakePlatform fp;
  // The working file consists of records of 10 + 50 + 9 = 69 bytes: a blank first one, six lines
  // of 1.00 and a closing row of dashes.
  std::string file(69, ' ');
  for (int k = 1; k <= 6; ++k) file += lineRecord(std::to_string(k), "Posten", "1.00");
  fp.writeHost("INTER.RDM", file + lineRecord("----------", "", "0.00"));
  resetEntrySubsystem();
  resetPrintingSubsystem();
  document().kind = DocumentKind::Invoice;
  document().invoice_number = 42;
  settings().carryOverLines = 2;  // 3, 2 and 1 lines
  settings().vatPercent = 19;
  // Ends a job that an earlier test may have left open, before the recorder is in place; otherwise
  // its "end" would become the first event.
  printerEndJob();
  RecordingPrinter printer;
  platform().printer = &printer;
  fp.type("{RET}{RET}{RET}");  // letterhead NEIN, two new sheets
  runUntilKeysRunOut(printStart);
  const std::vector<std::string> first_document = printer.events;
  // The next document's first page, without the main menu between them (as
  // reminders follow each other), ends the job before it.
  printer.events.clear();
  // Only the counters go back to the first page; the open job has to survive, as its "end" is what
  // the next run must show. The single key answers the letterhead question, so that run stops at
  // the first carry-over alert and no sheet event follows.
  resetPrintingCounters();
  fp.type("{RET}");
  runUntilKeysRunOut(printStart);
  EXPECT_EQ(printer.events, (std::vector<std::string>{"end", "title Rechnung 95-00042"}));
  // The recorder is a local object, so the pointer goes back to the fake before an ASSERT below
  // can leave the test.
  platform().printer = &fp;
  // Each new sheet begins right after the foot of the page before it.
  const std::string foot = cp437("Ü b e r t r a g") + std::string(36, ' ');
  // Three lines of 1.00 give 3.00 at the first foot, five give 5.00 at the second. The head of the
  // next page repeats the sum, but find() returns the earlier place, the foot.
  const auto first_foot = printer.bytes.find(foot + "     3.00\r\n");
  const auto second_foot = printer.bytes.find(foot + "     5.00\r\n", first_foot + 1);
  ASSERT_NE(first_foot, std::string::npos);
  ASSERT_NE(second_foot, std::string::npos);
  // Behind the foot text come nine bytes of amount and two of line end, hence the 11. The first
  // document shows no "end", because its job is still open when the keys run out.
  EXPECT_EQ(first_document, (std::vector<std::string>{"title Rechnung 95-00042",
                                                      "sheet at " + std::to_string(first_foot + foot.size() + 11),
                                                      "sheet at " + std::to_string(second_foot + foot.size() + 11)}));
  resetPrintingSubsystem();
  resetEntrySubsystem();
  settings() = Settings{};
}

}  // namespace
}  // namespace orv::test
