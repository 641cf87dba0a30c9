// The printed invoice with e-invoicing on, through the real program on the
// PDF printer (the page text as pdftotext reads it, the hybrid PDF held
// against the official rules) and the file printer (the lines compared with
// the same invoice printed with e-invoicing off: every line of that one
// stands where it stood, the particulars take only its empty lines and follow
// its last one).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "../einvoice/einvoice_test_data.h"
#include "document_keys.h"
#include "support/e2e.h"
#include "support/key_steps.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

const std::string kSeller =
    "Tischlerei Müller & Söhne GmbH\r\nHauptstraße 1\r\n12345\r\nMusterstadt\r\n\r\nDE123456789\r\n"
    "12/345/67890\r\nErika Müller\r\n+49 30 123456\r\nrechnung@example.de\r\nDE89 3704 0044 0532 0130 00\r\n"
    "COBADEFFXXX\r\nTischlerei Müller\r\nKein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG\r\n";
const std::string kSellerTaxNumberOnly =
    std::regex_replace(kSeller, std::regex("\r\nDE123456789\r\n"), std::string("\r\n\r\n"));

const std::string kAddress =
    "r0{RET}{RET}Herrn{RET}Hans Meier{RET}Hauptstr. 5{RET}12345 Musterort{RET}" + pickButton(2) + pickButton(1);
// The date goes into the first column of the line, from which the delivery date is expected;
// quantity 1 makes the line amount equal to the price.
std::string dated(const std::string& date, const std::string& text, const std::string& price) {
  return lineKeys({date, text, "1", "1", price});
}
// No partial payments; then the note: none, or percent button (1..4 for 2..5 %,
// 5 KAZ) and days button (1..5 for 8, 10, 14, 30 days, sofort).
const std::string kNoNote = pickButton(2, 2) + pickButton(2);
// Button 5 ends the percent questions, while 1 to 4 bring one more, answered with its second
// button for the 30-day sentence. withNote(1, 2, true) is 2 %, 10 days and the full amount 30 days
// after 14.07.1995, which gives the 13.08.1995 of the two-page case.
std::string withNote(int percent_button, int days_button, bool thirty = false) {
  std::string keys = pickButton(2, 2) + pickButton(1) + pickButton(percent_button, 0) + pickButton(days_button, 0);
  if (percent_button <= 4) keys += pickButton(thirty ? 2 : 1);
  return keys;
}

// prepare() turns vat, carry_over, seller and edited_letterhead into files, keysOf() turns
// letterhead, lines, totals and pages into keys, and the rest is what the output is held against.
// pages must fit lines and carry_over, or the script holds too many or too few keys for the
// alerts.
struct PageCase {
  const char* name;
  int vat, carry_over;
  std::string seller;
  bool letterhead;                // printed (J A); else NEIN
  std::string edited_letterhead;  // BRIEF.RDM record 1 (code page 437), "" as installed
  std::string lines, totals;      // the keys of position entry and of the totals
  int pages;
  std::vector<std::string> each_page;  // on every page (UTF-8)
  std::vector<std::string> shown, not_shown;
  std::string delivery;  // the XML's delivery date, or "FROM-TO" for a period
  std::string due;       // the XML's due date
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kSellerBlock = {"Tischlerei Müller & Söhne GmbH, Hauptstraße 1, 12345 Musterstadt",
                                               "USt-IdNr.: DE123456789   Steuernummer: 12/345/67890",
                                               "IBAN: DE89 3704 0044 0532 0130 00   BIC: COBADEFFXXX"};

// Entries such as KW 10 or 01.-05.03. do not count as dates. 01.02.1995, KW 10 and 27.02.1995 give
// the period between the two real dates; without a real date the invoice date 14.07.1995 is taken.
// With 03.07.1995 on all four lines, once written 03.07.95, the XML holds the date but the page
// prints no delivery line. That case needs two pages because carry_over 2 puts three lines on the
// first.
const PageCase kCases[] = {
    {"PeriodAtRateZeroWithoutNote",
     0,
     27,
     kSeller,
     false,
     "",
     dated("01.02.1995", "Montage", "45,5") + dated("KW 10", "Fliesen", "10") + dated("27.02.1995", "Material", "10"),
     kNoNote,
     1,
     kSellerBlock,
     {"Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß Par. 19 UStG", "Zahlbar bis 28.07.1995",
      "Leistungszeitraum von 01.02.1995 bis 27.02.1995"},
     {"Leistungsdatum", "Ihre Firma"},
     "19950201-19950227",
     "19950728"},
    {"NoRealDateGivesTheInvoiceDate",
     19,
     27,
     kSeller,
     false,
     "",
     dated("KW 10", "Fliesen", "10") + dated("01.-05.03.", "Montage", "20"),
     withNote(5, 3),
     1,
     kSellerBlock,
     {"Zahlbar innerhalb 14 Tage ohne Abzug!", "Leistungsdatum: 14.07.1995"},
     {"Zahlbar bis", "Kein Ausweis", "Leistungszeitraum"},
     "19950714",
     "19950728"},
    {"OneDateOnEveryLineTwoPagesTaxNumberOnly",
     19,
     2,
     kSellerTaxNumberOnly,
     false,
     "",
     dated("03.07.1995", "A", "1") + dated("03.07.95", "B", "2") + dated("03.07.1995", "C", "3") +
         dated("03.07.1995", "D", "4"),
     withNote(1, 2, true),
     2,
     {"Tischlerei Müller & Söhne GmbH, Hauptstraße 1, 12345 Musterstadt", "Steuernummer: 12/345/67890",
      "IBAN: DE89 3704 0044 0532 0130 00   BIC: COBADEFFXXX"},
     {"Oder Gesamtbetrag innerhalb von 30 Tagen ohne Abzug."},
     {"USt-IdNr.", "Leistungsdatum", "Leistungszeitraum", "Zahlbar bis"},
     "19950703",
     "19950813"},
    {"FreshLetterheadFromTheSellerData",
     19,
     27,
     kSeller,
     true,
     "",
     dated("", "Montage", "45,5"),
     kNoNote,
     1,
     kSellerBlock,
     {"Tischlerei Müller &", "Erika Müller", "Tel. +49 30 123456", "Zahlbar bis 28.07.1995",
      "Leistungsdatum: 14.07.1995"},
     {"Ihre Firma", "Musterstraße"},
     "19950714",
     "19950728"},
    {"EditedLetterheadStays",
     19,
     27,
     kSeller,
     true,
     std::string(padRight("Meine Werkstatt", 20) + padRight("Hans Holz", 20) + padLeft("Am Hang 2", 20) +
                 padLeft("54321 Waldhausen", 30) + padLeft("Tel. 0987/65", 20)),
     dated("", "Montage", "45,5"),
     kNoNote,
     1,
     kSellerBlock,
     {"Meine Werkstatt", "Tel. 0987/65"},
     {"Tel. +49 30 123456", "Ihre Firma"},
     "19950714",
     "19950728"},
};

class InvoicePage : public testing::TestWithParam<PageCase> {};

// "-{RET}" ends position entry and 2 starts printing; J A is the second button of the letterhead
// question. The presses for the carry-over alerts must stand before the totals keys, as the alerts
// come between the pages. The last "q" leaves the program, so the runs here expect exit code 0 and
// not kExitScriptUsedUp.
std::string keysOf(const PageCase& c) {
  std::string keys = kAddress + c.lines + "-{RET}2" + pickButton(c.letterhead ? 2 : 1);
  for (int i = 1; i < c.pages; ++i) keys += pickButton(1);  // the carry-over alert
  return keys + c.totals + pickButton(1) /* not saved */ + "q";
}

// vat is the third line of MWST and carry_over the fourth. The five letterhead fields take 20 + 20
// + 20 + 30 + 20 = 110 bytes, so 110 blanks in front put them into record 1. Without an edited
// letterhead the file is left as installed.
void prepare(E2E& e, const PageCase& c) {
  e.writeFk("MWST", "3\r\n14\r\n" + std::to_string(c.vat) + "\r\n" + std::to_string(c.carry_over) + "\r\n5\r\n");
  e.writeFk("ERECH.RDM", c.seller);
  if (!c.edited_letterhead.empty()) e.writeFk("BRIEF.RDM", std::string(110, ' ') + c.edited_letterhead);
}

// Empty lines are kept, but a closing separator adds no empty piece: "a\r\n\r\nb\r\n" gives a, an
// empty line and b. end must not be empty, or the loop would never move on.
std::vector<std::string> linesOf(const std::string& text, const std::string& end) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    auto next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    out.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return out;
}

// An empty result stands for no file and for several alike, so the caller's check also catches a
// second PDF or XML. ending includes the dot.
std::string onlyFile(const std::string& dir, const std::string& ending) {
  std::vector<std::string> names;
  for (auto& f : fs::directory_iterator(dir))
    if (f.path().extension() == ending) names.push_back(f.path().string());
  return names.size() == 1 ? names[0] : "";
}

// Gives the eight digits of the first match, year first, or an empty string when the element is
// absent or written in another form.
std::string xmlDate(const std::string& xml, const std::string& element) {
  std::smatch m;
  const std::regex re("<" + element + "><udt:DateTimeString format=\"102\">([0-9]{8})</udt:DateTimeString>");
  return std::regex_search(xml, m, re) ? m[1].str() : "";
}

TEST_P(InvoicePage, CarriesWhatTheTaxOfficeAsks) {
  const PageCase& c = GetParam();
  E2E pdf, paper, off;
  for (E2E* e : {&pdf, &paper, &off}) prepare(*e, c);
  const std::string dir = pdf.root() + "/print";
  ASSERT_EQ(
      pdf.run(keysOf(c), "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", dir, "--printer", "pdf:" + dir}),
      0)
      << pdf.stderr_text;
  const std::string pdf_path = onlyFile(dir, ".pdf"), xml_path = onlyFile(dir, ".xml");
  ASSERT_FALSE(pdf_path.empty());
  ASSERT_FALSE(xml_path.empty()) << pdf.stderr_text;

  // The page text: the particulars on every page, the rest once.
  std::string text;
  ASSERT_EQ(shellCommand("pdftotext -layout '" + pdf_path + "' -", text), 0) << text;
  std::vector<std::string> pages = linesOf(text, "\f");
  if (!pages.empty() && pages.back().empty()) pages.pop_back();
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.pages)) << text;
  for (const auto& page : pages)
    for (const auto& s : c.each_page) EXPECT_NE(page.find(s), std::string::npos) << s << "\n" << page;
  for (const auto& s : c.shown) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  for (const auto& s : c.not_shown) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;

  // The XML says the same dates.
  const std::string xml = fileBytes(xml_path);
  const auto dash = c.delivery.find('-');
  if (dash == std::string::npos) {
    EXPECT_EQ(xmlDate(xml, "ram:OccurrenceDateTime"), c.delivery);
    EXPECT_EQ(xml.find("BillingSpecifiedPeriod"), std::string::npos);
  } else {
    EXPECT_EQ(xmlDate(xml, "ram:StartDateTime"), c.delivery.substr(0, dash));
    EXPECT_EQ(xmlDate(xml, "ram:EndDateTime"), c.delivery.substr(dash + 1));
    EXPECT_EQ(xml.find("OccurrenceDateTime"), std::string::npos);
  }
  EXPECT_EQ(xmlDate(xml, "ram:DueDateDateTime"), c.due);

  // The same invoice on the file printer, and with e-invoicing off.
  ASSERT_EQ(paper.run(keysOf(c), "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", paper.root() + "/x"}),
            0);
  ASSERT_EQ(off.run(keysOf(c), "14.07.1995", "09:00:00", {"--currency", "EUR"}), 0);
  const auto on_lines = linesOf(paper.printer, "\r\n"), off_lines = linesOf(off.printer, "\r\n");
  ASSERT_GE(on_lines.size(), off_lines.size());
  // With e-invoicing on, the letterhead may come from the seller data, so these lines may differ:
  // the probe line, an empty line and four lines of letterhead.
  const std::size_t letterhead_lines = c.letterhead ? 6 : 0;  // the probe's empty line, then the letterhead
  // Only lines that hold text without e-invoicing are compared, at the same index: one inserted
  // line makes the rest fail, while particulars in formerly empty lines pass.
  for (std::size_t i = letterhead_lines; i < off_lines.size(); ++i)
    if (!off_lines[i].empty()) EXPECT_EQ(on_lines[i], off_lines[i]) << "line " << i + 1;
  EXPECT_LE(on_lines.size(), off_lines.size() + 2);
  const std::string off_text = utf8(off.printer);
  for (const char* added : {"USt-IdNr.", "Steuernummer", "IBAN", "Par. 19", "Leistungs", "Zahlbar bis"})
    EXPECT_EQ(off_text.find(added), std::string::npos) << added;
  // Without e-invoicing the installed letterhead still prints, although the same case forbids Ihre
  // Firma with it on.
  if (c.letterhead && c.edited_letterhead.empty()) EXPECT_NE(off_text.find("Ihre Firma"), std::string::npos);

  ORV_NEED_EINVOICE_CHECKER();
  std::string findings;
  EXPECT_EQ(shellCommand("'" + einvoiceChecker() + "' '" + pdf_path + "'", findings), 0) << findings;
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Invoices, InvoicePage, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test
