// Customers' e-invoice data through the real program: XRechnung for a
// customer with a Leitweg-ID (held against the XRechnung rules), the buyer's
// terms in a ZUGFeRD invoice, what is missing said before printing, and a
// damaged C:\FK\KERECH.RDM that stops nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "../customers/customer_test_data.h"
#include "../printing/document_keys.h"
#include "einvoice_test_data.h"
#include "services/text/sha256.h"
#include "support/e2e.h"
#include "support/key_steps.h"
#include "support/seller_fixture.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

const std::string kSeller = sellerData();

const char* const kLeitwegId = "04011000-1234512345-06";
// The fields are customer number, reference, e-mail, format, country and VAT ID. The last two are
// empty here, and the tests still expect DE as the buyer's country.
const std::string kXRechnungLine = std::string("3;") + kLeitwegId + ";rechnungseingang@koeln.example;XRECHNUNG;;\r\n";

// Only the third and fourth line vary, the VAT rate and the carry-over; the program reads the
// settings by line, so their order matters.
std::string settingsFile(int vat, int carry_over) {
  return "3\r\n14\r\n" + std::to_string(vat) + "\r\n" + std::to_string(carry_over) + "\r\n5\r\n";
}

std::vector<std::string> filesIn(const std::string& dir, const std::string& ending) {
  std::vector<std::string> names;
  // A directory that was never made counts as one without files; the iterator would throw on it.
  if (!fs::is_directory(dir)) return names;
  for (auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      names.push_back(name);
  }
  // Directory order is unspecified, so sorting keeps names[0] the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// The document's own terms as the official view reads them (the first of each).
std::map<std::string, std::string> termsOf(const std::string& file) {
  std::string out;
  // The exit status is not looked at. Without output the map stays empty, and the comparisons with
  // expected terms fail.
  shellCommand("'" ORV_TESTS_DIR "/../../shared/einvoice/view' '" + file + "'", out);
  std::map<std::string, std::string> terms;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    // emplace leaves a term that is already there alone, which is what keeps the first of several.
    // Lines without a tab are skipped above.
    if (tab != std::string::npos) terms.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return terms;
}

// At the totals: partial payments (date, amount typed), then the note.
std::string payments(const std::vector<std::pair<std::string, std::string>>& typed) {
  if (typed.empty()) return pickButton(2, 2);
  std::string keys;
  // Each payment is button 1, the date and the amount, after which the same question comes back;
  // button 2 then ends it. Two payments therefore send button 1 twice and button 2 once.
  for (const auto& [date, amount] : typed) keys += pickButton(1, 2) + date + "{RET}" + amount + "{RET}";
  return keys + pickButton(2, 2);
}
// percent_button 1..4 for 2..5 %, 5 KAZ; days_button 1..5 for 8, 10, 14, 30 days, sofort.
std::string note(int percent_button, int days_button, bool thirty = false) {
  std::string keys = pickButton(1) + pickButton(percent_button, 0) + pickButton(days_button, 0);
  // Only a percentage is followed by the question about the 30-day line. Sending a button after
  // KAZ would answer the next question instead and shift the keys behind it, so `thirty` has no
  // effect there.
  if (percent_button <= 4) keys += pickButton(thirty ? 2 : 1);
  return keys;
}
std::string noNote() { return pickButton(2); }

// Help mode "2", the letterhead not printed, `pages - 1` carry-overs.
std::string printKeys(int pages) {
  std::string keys = "-{RET}2" + pickButton(1);
  // Counting from 1 sends no button for a single page and one for two pages.
  for (int i = 1; i < pages; ++i) keys += pickButton(1);
  return keys;
}
// Strings at namespace scope are initialised in the order they are defined, so this and the next
// one must stay above the tables and constants built from them.
const std::string kEnd = pickButton(1) + "q";  // the invoice not saved; the main menu's Q
const std::string kForCustomerThree = "r3{RET}" + pickButton(1);

std::string manyLines(int n) {
  std::string keys;
  for (int k = 1; k <= n; ++k)
    keys += lineKeys({"0" + std::to_string(k % 9 + 1) + ".07.95", "Arbeitsstunde " + std::to_string(k), "1,5", "1",
                      std::to_string(40 + k) + ",25"});
  return keys;
}

// Puts the five customers, the settings, the seller and the customers' e-invoice data in place
// before the program runs. A test that needs another seller writes ERECH.RDM again after this
// call.
void prepare(E2E& e, int vat, int carry_over, const std::string& kerech) {
  customer_data::installFive(e);
  e.writeFk("MWST", settingsFile(vat, carry_over));
  e.writeFk("ERECH.RDM", kSeller);
  e.writeFk("KERECH.RDM", kerech);
}

struct XRechnungCase {
  const char* name;
  int vat, carry_over;
  std::string keys;  // after the customer's choice, to the end of the program
};
void PrintTo(const XRechnungCase& c, std::ostream* os) { *os << c.name; }

// The keys follow the order of the program's questions: lines, printing, payments, note, end. A
// missing or extra key shifts the rest. With a carry-over of 27, the forty lines of the last case
// need two pages and so printKeys(2). The first case's keys are also used by the two PDF tests
// below.
const XRechnungCase kXRechnungCases[] = {
    {"NineteenPercentDiscountNote", 19, 27,
     lineKeys({"03.07.95", "Schrank Eiche", "2", "1", "850"}) + lineKeys({"", "mit Aufbau", "", "", ""}) +
         lineKeys({"", "Leiste", "12,5", "2", "7,8"}) + printKeys(1) + payments({}) + note(1, 2, true) + kEnd},
    {"SevenPercentPartialPayments", 7, 27,
     lineKeys({"", "Montage", "10", "6", "45,5"}) + lineKeys({"", "Material", "1", "", "99,99"}) + printKeys(1) +
         payments({{"01.07.1995", "100"}, {"10.07.1995", "55,55"}}) + note(5, 3) + kEnd},
    {"RateZero", 0, 27, lineKeys({"", "Beratung", "3", "6", "80"}) + printKeys(1) + payments({}) + noNote() + kEnd},
    {"TwoPages", 19, 27, manyLines(40) + printKeys(2) + payments({}) + note(4, 1) + kEnd},
};

class XRechnungInvoice : public testing::TestWithParam<XRechnungCase> {};

// The XML beside the paper passes the XRechnung rules and carries the terms set.
TEST_P(XRechnungInvoice, PassesTheXRechnungRules) {
  const XRechnungCase& c = GetParam();
  ORV_NEED_EINVOICE_CHECKER();
  E2E e;
  prepare(e, c.vat, c.carry_over, kXRechnungLine);
  const std::string xml_dir = e.root() + "/xml";
  ASSERT_EQ(e.run(kForCustomerThree + c.keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}),
            0)
      << e.stderr_text;
  const auto names = filesIn(xml_dir, ".xml");
  // Stops here unless there is exactly one file, because names[0] is read next.
  ASSERT_EQ(names.size(), 1u) << e.stderr_text << utf8(e.printer);
  const std::string file = xml_dir + "/" + names[0];
  std::string findings;
  EXPECT_EQ(shellCommand("'" + einvoiceChecker() + "' '" + file + "' --xrechnung", findings), 0)
      << findings << fileBytes(file);
  // Not const, since operator[] inserts: a term that is missing reads as "" and fails its
  // comparison instead of throwing.
  auto terms = termsOf(file);
  // The reference and BT-49 come from the customer's line, the contact in BT-41 to BT-43 from the
  // seller's data. The seller's one e-mail address is expected twice, in BT-34 and BT-43.
  EXPECT_EQ(terms["BT-10"], kLeitwegId);
  EXPECT_EQ(terms["BT-23"], "urn:fdc:peppol.eu:2018:poacc:billing:01:1.0");
  EXPECT_EQ(terms["BT-24"], "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
  EXPECT_EQ(terms["BT-34"], "rechnung@example.de");
  EXPECT_EQ(terms["BT-49"], "rechnungseingang@koeln.example");
  EXPECT_EQ(terms["BT-41"], "Erika Müller");
  EXPECT_EQ(terms["BT-42"], "+49 30 123456");
  EXPECT_EQ(terms["BT-43"], "rechnung@example.de");
  EXPECT_EQ(terms["BT-55"], "DE");
  EXPECT_EQ(terms["BT-84"], "DE89370400440532013000");
}

INSTANTIATE_TEST_SUITE_P(Flows, XRechnungInvoice, testing::ValuesIn(kXRechnungCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On the PDF printer an XRechnung stays XML: the PDF beside it is a plain
// one, and the journal names the XML with its digest.
TEST(XRechnungOnPdf, ThePdfStaysPlainAndTheJournalNamesTheXml) {
  E2E e;
  prepare(e, 19, 27, kXRechnungLine);
  // Printer and e-invoice share one directory, so that the names of the PDF and the XML can be
  // compared.
  const std::string dir = e.root() + "/print";
  ASSERT_EQ(e.run(kForCustomerThree + kXRechnungCases[0].keys, "14.07.1995", "09:00:00",
                  {"--currency", "EUR", "--einvoice", dir, "--printer", "pdf:" + dir}),
            0)
      << e.stderr_text;
  const auto pdfs = filesIn(dir, ".pdf");
  ASSERT_EQ(pdfs.size(), 1u) << e.stderr_text;
  // Cuts the four characters of ".pdf"; the XML must carry the same stem and be the only one
  // there.
  const std::string stem = pdfs[0].substr(0, pdfs[0].size() - 4);
  EXPECT_EQ(filesIn(dir, ".xml"), std::vector<std::string>{stem + ".xml"});
  std::string attachments;
  shellCommand("qpdf --list-attachments '" + dir + "/" + pdfs[0] + "'", attachments);
  // factur-x.xml is the name under which a hybrid invoice embeds its XML, so it must not be listed
  // here.
  EXPECT_EQ(attachments.find("factur-x.xml"), std::string::npos) << attachments;
  const std::string journal = fileBytes(dir + "/journal.txt");
  // The digest is computed from the file on disk, so the journal entry must match the bytes
  // finally written. The tabs tie name and digest to one entry.
  EXPECT_NE(journal.find("\t" + stem + ".xml\t" + sha256Hex(fileBytes(dir + "/" + stem + ".xml"))), std::string::npos)
      << journal;
  std::string verdict;
  // Runs the program a second time, only to check the journal it has just written; 0 means that it
  // holds.
  EXPECT_EQ(shellCommand("'" ORV_BINARY "' --verify-journal '" + dir + "'", verdict), 0) << verdict;
}

// A ZUGFeRD customer with a reference, an e-mail, a country and a VAT ID:
// the hybrid PDF carries them and passes every layer.
TEST(ZugferdCustomer, TheBuyersTermsInTheHybridPdf) {
  ORV_NEED_EINVOICE_CHECKER();
  E2E e;
  // Here the country and VAT ID are filled in, so BT-55 must become AT, where the customer line
  // without a country gives DE.
  prepare(e, 19, 27, "3;Bestellung 4711;einkauf@schulz.example;ZUGFERD;AT;ATU12345678\r\n");
  const std::string dir = e.root() + "/print";
  ASSERT_EQ(e.run(kForCustomerThree + kXRechnungCases[0].keys, "14.07.1995", "09:00:00",
                  {"--currency", "EUR", "--einvoice", dir, "--printer", "pdf:" + dir}),
            0)
      << e.stderr_text;
  const auto pdfs = filesIn(dir, ".pdf");
  ASSERT_EQ(pdfs.size(), 1u) << e.stderr_text;
  const std::string pdf = dir + "/" + pdfs[0];
  std::string findings;
  EXPECT_EQ(shellCommand("'" + einvoiceChecker() + "' '" + pdf + "'", findings), 0) << findings;
  auto terms = termsOf(pdf);
  EXPECT_EQ(terms["BT-10"], "Bestellung 4711");
  EXPECT_EQ(terms["BT-24"], "urn:cen.eu:en16931:2017");
  // count instead of operator[], because the term must be absent and not merely empty. BT-24
  // likewise lacks the XRechnung suffix.
  EXPECT_EQ(terms.count("BT-23"), 0u);
  EXPECT_EQ(terms["BT-34"], "rechnung@example.de");
  EXPECT_EQ(terms["BT-49"], "einkauf@schulz.example");
  EXPECT_EQ(terms["BT-48"], "ATU12345678");
  EXPECT_EQ(terms["BT-55"], "AT");
}

// Ends before the help mode, so each test can add its own way through printing; kPrinted then
// takes over at the totals.
const std::string kSmallInvoice = kForCustomerThree + lineKeys({"", "Montage", "2", "1", "45,5"});
const std::string kPrinted = payments({}) + noNote() + kEnd;

// What an XRechnung lacks is said before printing; ZURÜCK stays in the help
// mode, Drucken prints the paper and writes no e-invoice.
struct MissingCase {
  const char* name;
  std::string kerech;   // KERECH.RDM
  std::string seller;   // ERECH.RDM
  const char* missing;  // a line of the alert
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

// Takes out the text but leaves its line break, so the fields after it keep their line numbers.
// "Erika Müller" becomes an empty line. The text must be in kSeller: otherwise find gives npos and
// replace throws.
std::string sellerWithout(const std::string& line) {
  std::string s = kSeller;
  s.replace(s.find(line + "\r\n"), line.size(), "");
  return s;
}

class MissingXRechnungData : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingXRechnungData, IsSaidBeforePrintingAndNoEInvoiceWritten) {
  const MissingCase& c = GetParam();
  E2E e;
  prepare(e, 19, 27, c.kerech);
  // Replaces the complete seller data that prepare has just written.
  e.writeFk("ERECH.RDM", c.seller);
  const std::string xml_dir = e.root() + "/xml";
  // The first 2 raises the alert for the first snapshot. Button 2 goes back to the help mode,
  // which the second snapshot shows. The next 2 raises the alert again, button 1 prints anyway,
  // and the last button 1 answers the letterhead question as in printKeys.
  const std::string keys =
      kSmallInvoice + "-{RET}2{SNAP}" + pickButton(2) + "{SNAP}2" + pickButton(1) + pickButton(1) + kPrinted;
  ASSERT_EQ(e.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  const std::string alert = e.snaps[0].all();
  EXPECT_NE(alert.find("E-Rechnung nicht möglich:"), std::string::npos) << alert;
  EXPECT_NE(alert.find(c.missing), std::string::npos) << alert;
  // Going back must have removed the alert from the screen.
  EXPECT_EQ(e.snaps[1].all().find("E-Rechnung"), std::string::npos) << e.snaps[1].all();
  EXPECT_NE(utf8(e.printer).find("Gesamtbetrag"), std::string::npos);
  EXPECT_TRUE(filesIn(xml_dir, ".xml").empty());
}

// Each case lacks one thing only, so the alert line can be put down to it. "E-Mail fehlt" speaks
// of the seller, "E-Mail des Kunden fehlt" of the buyer.
INSTANTIATE_TEST_SUITE_P(
    Customers, MissingXRechnungData,
    testing::Values(
        MissingCase{"NoLeitwegId", "3;;einkauf@koeln.example;XRECHNUNG;;\r\n", kSeller, "Leitweg-ID fehlt"},
        MissingCase{"NoBuyerEmail", std::string("3;") + kLeitwegId + ";;XRECHNUNG;;\r\n", kSeller,
                    "E-Mail des Kunden fehlt"},
        MissingCase{"SellerWithoutContact", kXRechnungLine, sellerWithout("Erika Müller"), "Ansprechpartner fehlt"},
        MissingCase{"SellerWithoutPhone", kXRechnungLine, sellerWithout("+49 30 123456"), "Telefon fehlt"},
        MissingCase{"SellerWithoutEmail", kXRechnungLine, sellerWithout("rechnung@example.de"), "E-Mail fehlt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged KERECH.RDM stops no invoice: its damaged lines count as empty,
// are named once on standard error, and a sound line after them is read.
struct DamagedCase {
  const char* name;
  std::string kerech;
  bool xrechnung;  // customer 3's sound line follows the damage
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedCustomerEInvoiceFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedCustomerEInvoiceFile, StopsNoInvoice) {
  const DamagedCase& c = GetParam();
  E2E e;
  prepare(e, 19, 27, c.kerech);
  const std::string xml_dir = e.root() + "/xml";
  ASSERT_EQ(e.run(kSmallInvoice + printKeys(1) + kPrinted, "14.07.1995", "09:00:00",
                  {"--currency", "EUR", "--einvoice", xml_dir}),
            0)
      << e.stderr_text;
  EXPECT_NE(utf8(e.printer).find("Gesamtbetrag"), std::string::npos);
  const auto names = filesIn(xml_dir, ".xml");
  // An e-invoice is expected in both outcomes: with no sound line for customer 3 it merely lacks
  // the Leitweg-ID as buyer reference.
  ASSERT_EQ(names.size(), 1u) << e.stderr_text;
  const std::string xml = fileBytes(xml_dir + "/" + names[0]);
  EXPECT_EQ(xml.find(std::string("<ram:BuyerReference>") + kLeitwegId) != std::string::npos, c.xrechnung) << xml;
  const auto said = e.stderr_text.find("KERECH.RDM: Zeile");
  EXPECT_NE(said, std::string::npos) << e.stderr_text;
  // Searching on from one past the first hit proves that the file is named once, even when several
  // of its lines are damaged.
  EXPECT_EQ(e.stderr_text.find("KERECH.RDM", said + 1), std::string::npos) << e.stderr_text;
  // Reading must not repair or rewrite the file: the damaged bytes stay as they were.
  EXPECT_EQ(e.readFk("KERECH.RDM"), c.kerech);
}

// Gives the same bytes on each run: 0, 138, 25 and so on. As 251 is prime, the values 0 to 250 all
// turn up in each round of 251 bytes, NUL, CR and LF among them, so the data also breaks into
// lines.
std::string megabyte() {
  std::string bytes;
  for (std::uint64_t i = 0; bytes.size() < (1u << 20); ++i) bytes += static_cast<char>(i * 7919 % 251);
  return bytes;
}

// The length 11 is needed because the first byte is NUL, at which a plain C string would end: 4
// bytes, 5 semicolons and CR LF. The third case has three bad lines for customer 3 itself, by
// field count, format and country, and none of them may keep the sound line from counting.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCustomerEInvoiceFile,
    testing::Values(DamagedCase{"BinaryLine", std::string("\x00\xff\xfe\x01;;;;;\r\n", 11) + kXRechnungLine, true},
                    DamagedCase{"OverlongLine", "3;" + std::string(5000, 'A') + ";;;;\r\n" + kXRechnungLine, true},
                    DamagedCase{"WrongFieldCountBadFormatBadCountry",
                                "3;a;b\r\n3;r;e;PDF;;\r\n3;r;e;;Deutschland;\r\n" + kXRechnungLine, true},
                    DamagedCase{"OneMegabyteOfBinary", megabyte(), false},
                    DamagedCase{"OneMegabyteLineBeforeTheSoundOne",
                                std::string(1u << 20, 'x') + "\r\n" + kXRechnungLine, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The address manager's stage after the address: the stored fields shown,
// each typed anew, a refused value named in an alert and asked again.
TEST(CustomerEInvoiceStage, ShowsRefusesAndStores) {
  E2E e;
  customer_data::installFive(e);
  // Customer 1's line is there to show that storing customer 3 leaves the others alone.
  e.writeFk("KERECH.RDM", "1;Auftrag 17;;;;\r\n3;Bestellung 4711;einkauf@schulz.example;ZUGFERD;;\r\n");
  struct Field {
    std::string refused, alert, accepted;
  };
  // The accepted values are stored in a fixed form, not as typed: "x" becomes XRECHNUNG, "at"
  // becomes AT and the VAT ID loses its spaces. The order counts, since the VAT ID is held against
  // the country accepted just before it.
  const Field fields[] = {{"04011000-1234512345-07", "Leitweg-ID: Prüfziffer stimmt nicht", kLeitwegId},
                          {"einkauf.koeln.example", "E-Mail: ohne @", "einkauf@koeln.example"},
                          {"PDF", "Format: Z (ZUGFeRD) oder X (XRechnung)", "x"},
                          {"Ö1", "Land: zwei Buchstaben", "at"},
                          {"DE123456789", "USt-IdNr.: beginnt mit AT", "ATU 1234 5678"}};
  std::string keys =
      "d1"
      "3{RET}0{SNAP}1{RET}";
  // Each field gives one snapshot, taken while the alert for the refused value is up; button 1
  // closes it and the field is asked again.
  for (const Field& f : fields) keys += f.refused + "{RET}{SNAP}" + pickButton(1) + f.accepted + "{RET}";
  // A new address: its stage follows, left unchanged.
  keys += "{SNAP}2Herrn{RET}Hans Meier{RET}Weg 1{RET}12345 Ort{RET}1{SNAP}0{RET}{SNAP}0q";
  ASSERT_EQ(e.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", e.root() + "/xml"}), 0)
      << e.stderr_text;
  // One of the stored fields, five alerts, then the main screen, the new customer's stage and the
  // main screen again.
  ASSERT_EQ(e.snaps.size(), 9u);
  EXPECT_EQ(e.snaps[0].block(1, 11), R"( E-Rechnung: Daten des Kunden Nr. 3

Leitweg-ID / Referenz......= Bestellung 4711
E-Mail.....................= einkauf@schulz.example
Format.....................= ZUGFeRD
Land.......................=
USt-IdNr...................=

Format: Z = ZUGFeRD, X = XRechnung (für Behörden, mit Leitweg-ID)

...diese Daten ändern???  (1=JA 0=NEIN) = ?)");
  for (int i = 0; i < 5; ++i) EXPECT_NE(e.snaps[1 + i].all().find(fields[i].alert), std::string::npos) << i;
  EXPECT_NE(e.snaps[6].all().find("Kundenkartei -Adressenverwaltung-"), std::string::npos) << e.snaps[6].all();
  // Five customers were installed, so the new one gets number 6.
  EXPECT_NE(e.snaps[7].all().find("E-Rechnung: Daten des Kunden Nr. 6"), std::string::npos) << e.snaps[7].all();
  EXPECT_NE(e.snaps[8].all().find("Karteiinhalt = 6 Adressen"), std::string::npos) << e.snaps[8].all();
  // Customer 6 has no line, as its stage was left without a change.
  EXPECT_EQ(e.readFk("KERECH.RDM"),
            std::string("1;Auftrag 17;;;;\r\n3;") + kLeitwegId + ";einkauf@koeln.example;XRECHNUNG;AT;ATU12345678\r\n");
}

// Without e-invoicing the address manager goes back to its main screen, as it always did.
TEST(CustomerEInvoiceStage, NotShownWhenOff) {
  E2E e;
  customer_data::installFive(e);
  // The same way through customer 3's address, but without --einvoice: the snapshot after the 0
  // must already show the main screen.
  ASSERT_EQ(e.run("d13{RET}0{SNAP}0q", "14.07.1995", "09:00:00", {"--currency", "EUR"}), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_EQ(e.snaps[0].all().find("E-Rechnung"), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[0].all().find("Kundenkartei -Adressenverwaltung-"), std::string::npos) << e.snaps[0].all();
  // With e-invoicing off the file must not even be created.
  EXPECT_FALSE(e.existsFk("KERECH.RDM"));
}

}  // namespace
}  // namespace orv::test
