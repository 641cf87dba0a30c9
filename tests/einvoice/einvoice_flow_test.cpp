// E-invoices of invoices printed by the real program: with the file printer
// (the XML beside the printout, every amount compared with the paper) and
// with the PDF printer (the hybrid PDF held against the official rules, its
// embedded XML the XML file, the journal naming both).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../customers/customer_test_data.h"
#include "../printing/document_keys.h"
#include "einvoice_test_data.h"
#include "support/e2e.h"
#include "support/key_steps.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

std::string checker() { return einvoiceChecker(); }

std::vector<std::string> filesIn(const std::string& dir, const std::string& ending) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every value of an element in the XML, in order.
std::vector<std::string> values(const std::string& xml, const std::string& element) {
  std::vector<std::string> out;
  std::regex re("<" + element + "(?: [^>]*)?>([^<]*)</" + element + ">");
  for (std::sregex_iterator it(xml.begin(), xml.end(), re), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

// An XML amount as the EUR printout shows it at a line's end ("1234.50" -> "1234,50").
std::string printed(std::string amount) {
  std::replace(amount.begin(), amount.end(), '.', ',');
  return amount;
}

std::string padded(std::string s, std::size_t n) {
  s.resize(std::max(n, s.size()), ' ');
  return s;
}

// Whether a line of the printout ends with the amount (after a blank or a sign).
bool endsALine(const std::string& text, const std::string& amount) {
  for (auto at = text.find(amount + "\r\n"); at != std::string::npos; at = text.find(amount + "\r\n", at + 1))
    if (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '=' || text[at - 1] == '+')) return true;
  return false;
}

const char* const kSeller =
    "Tischlerei Müller & Söhne GmbH\r\nHauptstraße 1\r\n12345\r\nMusterstadt\r\n\r\nDE123456789\r\n"
    "12/345/67890\r\nErika Müller\r\n+49 30 123456\r\nrechnung@example.de\r\nDE89 3704 0044 0532 0130 00\r\n"
    "COBADEFFXXX\r\nTischlerei Müller\r\nKein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG\r\n";

// Settings: dunning fee, dunning delay, VAT, carry-over lines, ...
std::string settingsFile(int vat, int carry_over) {
  return "3\r\n14\r\n" + std::to_string(vat) + "\r\n" + std::to_string(carry_over) + "\r\n5\r\n";
}

std::string typedAddress(const std::string& name, const std::string& plz_ort) {
  return "r0{RET}{RET}Herrn{RET}" + name + "{RET}Hauptstr. 5{RET}" + plz_ort + "{RET}" + pickButton(2) + pickButton(1);
}

// At the totals: partial payments (date, amount typed), then the note.
std::string payments(const std::vector<std::pair<std::string, std::string>>& typed) {
  if (typed.empty()) return pickButton(2, 2);
  std::string keys;
  for (std::size_t i = 0; i < typed.size(); ++i)
    keys += pickButton(1, 2) + typed[i].first + "{RET}" + typed[i].second + "{RET}";
  return keys + pickButton(2, 2);
}
// percent_button 1..4 for 2..5 %, 5 KAZ; days_button 1..5 for 8, 10, 14, 30 days, sofort.
std::string note(int percent_button, int days_button, bool thirty = false) {
  std::string keys = pickButton(1) + pickButton(percent_button, 0) + pickButton(days_button, 0);
  if (percent_button <= 4) keys += pickButton(thirty ? 2 : 1);
  return keys;
}
std::string noNote() { return pickButton(2); }

struct FlowCase {
  const char* name;
  int vat, carry_over;
  bool customers;        // the five stored customers
  std::string keys;      // from the main menu to the end of the program
  std::string buyer;     // the buyer's name in the XML
  std::string postcode;  // the buyer's, "" for none
  int priced_lines;
  const char* prepaid;  // the partial payments' sum in the XML, "" for none
};
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

// Help mode "2", the letterhead not printed, `pages - 1` carry-overs.
std::string printKeys(int pages) {
  std::string keys = "-{RET}2" + pickButton(1);
  for (int i = 1; i < pages; ++i) keys += pickButton(1);
  return keys;
}
// The invoice not saved; the main menu's Q.
const std::string kEnd = pickButton(1) + "q";

std::string fortyLines() {
  std::string keys = lineKeys({"", "Vorbemerkung zum Auftrag", "", "", ""});
  for (int k = 1; k <= 40; ++k) {
    keys += lineKeys({"0" + std::to_string(k % 9 + 1) + ".07.95", "Arbeitsstunde " + std::to_string(k), "1,5", "1",
                      std::to_string(40 + k) + ",25"});
    if (k % 10 == 0) keys += lineKeys({"", "Zwischentext " + std::to_string(k), "", "", ""});
  }
  return keys + lineKeys({"", "Vielen Dank!", "", "", ""});
}

const FlowCase kFlows[] = {
    {"TypedAddressTwoPagesPaymentsDiscountThirtyDays", 19, 2, false,
     typedAddress("Jürgen Weiß & Co <Süd>", "80331 München") + lineKeys({"01.03.1995", "Montage", "10", "6", "45,5"}) +
         lineKeys({"", "Nur Text", "", "", ""}) + lineKeys({"16.03.1995", "Fliesen", "12,5", "3", "1234,56"}) +
         lineKeys({"17.03.1995", "Material", "1", "", "99,99"}) + printKeys(2) +
         payments({{"01.03.1995", "500,5"}, {"15.04.1995", "100"}}) + note(2, 2, true) + kEnd,
     "Jürgen Weiß &amp; Co &lt;Süd&gt;", "80331", 3, "600.50"},
    {"StoredCustomerTextAroundKazSevenPercent", 7, 27, true,
     std::string("r3{RET}") + pickButton(1) + lineKeys({"", "Wir berechnen:", "", "", ""}) +
         lineKeys({"", "Schrank \"Eiche\"", "2", "1", "850"}) + lineKeys({"", "mit Aufbau", "", "", ""}) +
         lineKeys({"", "Leiste 'hell'", "12,5", "2", "7,8"}) + lineKeys({"", "Danke", "", "", ""}) + printKeys(1) +
         payments({}) + note(5, 3) + kEnd,
     "Schulz &amp; Söhne GmbH", "50667", 2, ""},
    {"RateZeroCreditGraphicsNoNoteMissingPostcode", 0, 27, false,
     typedAddress("Holz ▓▒░ ╔═╗ Ost", "Hintertupfingen") + lineKeys({"", "Tür <Glas> & \"matt\"", "1", "3", "320"}) +
         lineKeys({"", "Gutschrift ░ Reklamation", "-1", "", "50"}) + printKeys(1) + payments({{"02.01.1995", "20"}}) +
         noNote() + kEnd,
     "Holz ▓▒░ ╔═╗ Ost", "", 2, "20.00"},
    {"MillionsOnReceiptFourDigitPostcode", 19, 27, false,
     typedAddress("Bau AG", "8045 Zürich") + lineKeys({"", "Rohbau A", "5", "1", "99999"}) +
         lineKeys({"", "Rohbau B", "5", "1", "99999"}) + lineKeys({"", "Rohbau C", "5", "1", "99999"}) +
         lineKeys({"", "Beton", "10", "5", "180,25"}) + printKeys(1) + payments({}) + note(1, 5) +
         pickButton(1) /* too large for the dunning file */ + kEnd,
     "Bau AG", "8045", 4, ""},
    {"FortyLinesFivePercentEightDays", 19, 27, false,
     typedAddress("Hans Meier", "12345 Musterort") + fortyLines() + printKeys(2) + payments({}) + note(4, 1) + kEnd,
     "Hans Meier", "12345", 40, ""},
};

class PrintedEInvoice : public testing::TestWithParam<FlowCase> {};

void prepare(E2E& e, const FlowCase& c) {
  if (c.customers) customer_data::installFive(e);
  e.writeFk("MWST", settingsFile(c.vat, c.carry_over));
  e.writeFk("ERECH.RDM", kSeller);
}

TEST_P(PrintedEInvoice, AgreesWithThePaperAndPassesTheRules) {
  const FlowCase& c = GetParam();
  E2E paper;
  prepare(paper, c);
  const std::string xml_dir = paper.root() + "/xml";
  ASSERT_EQ(paper.run(c.keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}), 0)
      << paper.stderr_text;
  const auto xml_names = filesIn(xml_dir, ".xml");
  ASSERT_EQ(xml_names.size(), 1u) << paper.stderr_text << utf8(paper.printer);
  // Named as a job file would be: the job's start, its number of the run, its title.
  EXPECT_TRUE(std::regex_match(xml_names[0], std::regex("19950714-0900[0-5][0-9]-001-Rechnung-95-00001\\.xml")))
      << xml_names[0];
  const std::string xml = fileBytes(xml_dir + "/" + xml_names[0]);
  const std::string text = utf8(paper.printer);

  // Every amount of the XML is on the paper, at a line's end.
  for (const char* element :
       {"ram:LineTotalAmount", "ram:TaxBasisTotalAmount", "ram:TaxTotalAmount", "ram:GrandTotalAmount",
        "ram:DuePayableAmount", "ram:BasisAmount", "ram:CalculatedAmount"})
    for (const std::string& v : values(xml, element))
      EXPECT_TRUE(endsALine(text, printed(v))) << element << " " << v << "\n" << text;
  EXPECT_NE(xml.find("<ram:Name>" + c.buyer + "</ram:Name>"), std::string::npos) << xml;
  EXPECT_EQ(values(xml, "ram:PostcodeCode").size(), c.postcode.empty() ? 1u : 2u);
  if (!c.postcode.empty()) EXPECT_EQ(values(xml, "ram:PostcodeCode").back(), c.postcode);
  EXPECT_EQ(values(xml, "ram:TotalPrepaidAmount"),
            *c.prepaid ? std::vector<std::string>{c.prepaid} : std::vector<std::string>{});
  EXPECT_EQ(values(xml, "ram:LineID").size(), static_cast<std::size_t>(c.priced_lines));

  // The same invoice on the PDF printer, the XML beside the PDF.
  E2E pdf;
  prepare(pdf, c);
  const std::string dir = pdf.root() + "/print";
  ASSERT_EQ(
      pdf.run(c.keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", dir, "--printer", "pdf:" + dir}), 0)
      << pdf.stderr_text;
  const auto pdf_names = filesIn(dir, ".pdf");
  ASSERT_EQ(pdf_names.size(), 1u) << pdf.stderr_text;
  const std::string stem = pdf_names[0].substr(0, pdf_names[0].size() - 4);
  const std::string pdf_path = dir + "/" + pdf_names[0];
  EXPECT_EQ(filesIn(dir, ".xml"), std::vector<std::string>{stem + ".xml"});
  EXPECT_EQ(fileBytes(dir + "/" + stem + ".xml"), xml);
  std::string embedded;
  ASSERT_EQ(shellCommand("qpdf --show-attachment=factur-x.xml '" + pdf_path + "'", embedded), 0) << embedded;
  EXPECT_EQ(embedded, xml);
  std::string verdict;
  EXPECT_EQ(shellCommand("'" ORV_BINARY "' --verify-journal '" + dir + "'", verdict), 0) << verdict;
  const std::string journal = fileBytes(dir + "/journal.txt");
  EXPECT_NE(journal.find("\t" + stem + ".xml\t"), std::string::npos) << journal;

  std::string findings;
  ORV_NEED_EINVOICE_CHECKER();
  EXPECT_EQ(shellCommand("'" + checker() + "' '" + pdf_path + "'", findings), 0) << findings;

  std::ofstream(dir + "/" + stem + ".xml", std::ios::app) << " ";
  EXPECT_EQ(shellCommand("'" ORV_BINARY "' --verify-journal '" + dir + "'", verdict), 1) << verdict;
  EXPECT_NE(verdict.find(stem + ".xml ist nicht mehr die gedruckte"), std::string::npos) << verdict;
}

INSTANTIATE_TEST_SUITE_P(Flows, PrintedEInvoice, testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

const std::string kSmallInvoice =
    typedAddress("Hans Meier", "12345 Musterort") + lineKeys({"", "Montage", "2", "1", "45,5"});
const std::string kPrinted = printKeys(1) + payments({}) + noNote() + kEnd;

// Seller data that cannot make an e-invoice (incomplete, missing, damaged):
// the help mode says what is missing; ZURÜCK stays in the help mode, Drucken
// prints the paper and no e-invoice.
struct MissingCase {
  const char* name;
  std::string bytes;    // ERECH.RDM; "" for no file
  const char* missing;  // a line of the alert
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingSellerData : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingSellerData, IsSaidAndThePaperPrintedWithout) {
  const MissingCase& c = GetParam();
  E2E e;
  if (c.bytes.empty())
    e.removeFk("ERECH.RDM");
  else
    e.writeFk("ERECH.RDM", c.bytes);
  const std::string xml_dir = e.root() + "/xml";
  const std::string keys = kSmallInvoice + "-{RET}2{SNAP}" + pickButton(2) + "{SNAP}2" + pickButton(1) + pickButton(1) +
                           payments({}) + noNote() + kEnd;
  ASSERT_EQ(e.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  const std::string alert = e.snaps[0].all();
  EXPECT_NE(alert.find("E-Rechnung nicht möglich:"), std::string::npos) << alert;
  EXPECT_NE(alert.find(c.missing), std::string::npos) << alert;
  EXPECT_NE(alert.find("Drucken"), std::string::npos) << alert;
  EXPECT_EQ(e.snaps[1].all().find("E-Rechnung"), std::string::npos) << e.snaps[1].all();
  EXPECT_NE(utf8(e.printer).find("Gesamtbetrag"), std::string::npos);
  EXPECT_TRUE(filesIn(xml_dir, ".xml").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingSellerData,
    testing::Values(MissingCase{"NoVatIdNorTaxNumber", "Firma\r\nWeg 1\r\n12345\r\nOrt\r\n\r\n\r\n\r\n",
                                "USt-IdNr. oder Steuernummer fehlt"},
                    MissingCase{"NoFile", "", "Firmenname fehlt"},
                    MissingCase{"BinaryBytes", std::string("\x00\xff\xfe\x01\r\n\x80\x81", 8), "Firmenname fehlt"},
                    MissingCase{"OneMegabyteLine", std::string(1 << 20, 'A') + "\r\nWeg 1\r\n", "Firmenname fehlt"}),
    [](const auto& info) { return std::string(info.param.name); });

// Usage errors: exit 2 before anything is printed, and the reason in German.
TEST(EInvoiceSwitch, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  E2E e;
  std::ofstream(e.root() + "/a-file") << "x";
  const Case cases[] = {
      {{"--einvoice", e.root() + "/xml"}, "currency = EUR"},
      {{"--currency", "DM", "--einvoice", "on"}, "currency = EUR"},
      {{"--currency", "EUR", "--einvoice", e.root() + "/a-file"}, "E-Rechnungsordner nicht beschreibbar"},
      {{"--currency", "EUR", "--einvoice"}, "--einvoice braucht einen Wert"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e.run("q", "14.07.1995", "09:00:00", c.args), 2) << c.said;
    EXPECT_NE(e.stderr_text.find(c.said), std::string::npos) << e.stderr_text;
  }
  EXPECT_FALSE(fs::exists(e.root() + "/xml"));
}

// Off (the default, or said), and for documents other than invoices: no
// e-invoice, and the printout is the same.
TEST(EInvoiceSwitch, OffersAndSwitchedOffWriteNone) {
  E2E plain, off, on;
  for (E2E* e : {&plain, &off, &on}) e->writeFk("ERECH.RDM", kSeller);
  const std::string offer =
      "a" + kSmallInvoice.substr(1) + "-{RET}2" + pickButton(1) + pickButton(1) + noNote() + pickButton(1) + "q";
  ASSERT_EQ(plain.run(kSmallInvoice + kPrinted, "14.07.1995", "09:00:00", {"--currency", "EUR"}), 0);
  ASSERT_EQ(off.run(kSmallInvoice + kPrinted, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", "off"}), 0);
  EXPECT_EQ(off.printer, plain.printer);
  for (auto& f : fs::recursive_directory_iterator(off.root())) EXPECT_NE(f.path().extension(), ".xml") << f.path();
  const std::string xml_dir = on.root() + "/xml";
  ASSERT_EQ(on.run(offer, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}), 0) << on.stderr_text;
  EXPECT_NE(utf8(on.printer).find("Angebot"), std::string::npos) << utf8(on.printer);
  EXPECT_TRUE(fs::is_directory(xml_dir));
  EXPECT_TRUE(filesIn(xml_dir, ".xml").empty());
}

// "einvoice = on" in the platform settings: the folder in the data home,
// named like the dir: printer's job; the command line's "off" wins.
TEST(EInvoiceSwitch, PlatformSettingOnWithTheDirPrinter) {
  E2E e;
  e.writeFk("ERECH.RDM", kSeller);
  std::ofstream(e.root() + "/platform.conf") << "currency = EUR\neinvoice = on\n";
  ::setenv("XDG_DATA_HOME", (e.root() + "/xdg").c_str(), 1);
  const std::string jobs = e.root() + "/jobs", xml_dir = e.root() + "/xdg/orvantikus/einvoice";
  ASSERT_EQ(e.run(kSmallInvoice + kPrinted, "14.07.1995", "09:00:00", {"--printer", "dir:" + jobs}), 0)
      << e.stderr_text;
  const auto texts = filesIn(jobs, ".txt");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(filesIn(xml_dir, ".xml"), std::vector<std::string>{texts[0].substr(0, texts[0].size() - 4) + ".xml"});
  ASSERT_EQ(
      e.run(kSmallInvoice + kPrinted, "14.07.1995", "09:00:00", {"--printer", "dir:" + jobs, "--einvoice", "off"}), 0);
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(filesIn(jobs, ".txt").size(), 2u);
  EXPECT_EQ(filesIn(xml_dir, ".xml").size(), 1u);
}

// A spooler hands its job over before the end-of-print question; the
// e-invoice goes into its folder all the same, named like a job file, and the
// spooler gets the paper unchanged.
TEST(EInvoiceSwitch, TheSpoolerGetsThePaperAndTheFolderTheXml) {
  E2E e;
  e.writeFk("ERECH.RDM", kSeller);
  const std::string bin = e.root() + "/bin", spooled = e.root() + "/spooled", xml_dir = e.root() + "/xml";
  fs::create_directories(bin);
  auto script = [&](const std::string& name, const std::string& body) {
    std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << body;
    fs::permissions(bin + "/" + name, fs::perms::owner_all);
  };
  script("lpstat", "exit 0\n");
  script("lp", "cat >> '" + spooled + "'\n");
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  const int status = e.run(kSmallInvoice + kPrinted, "14.07.1995", "09:00:00",
                           {"--currency", "EUR", "--einvoice", xml_dir, "--printer", "lp-text"});
  ::setenv("PATH", old_path.c_str(), 1);
  ASSERT_EQ(status, 0) << e.stderr_text;
  EXPECT_NE(fileBytes(spooled).find("Rechnung"), std::string::npos);
  const auto xml = filesIn(xml_dir, ".xml");
  ASSERT_EQ(xml.size(), 1u) << e.stderr_text;
  EXPECT_TRUE(std::regex_match(xml[0], std::regex("19950714-0900[0-5][0-9]-001-Rechnung-95-00001\\.xml"))) << xml[0];
}

// The settings editor's last stage: the stored fields shown, each typed
// anew; a refused value named in an alert and asked again; the section sign
// typed as code page 437 shows it and stored in UTF-8.
TEST(SellerDataStage, ShowsRefusesAndStores) {
  E2E e;
  e.writeFk("ERECH.RDM", kSeller);
  struct Field {
    std::string refused, alert, accepted;
  };
  const Field fields[14] = {{"", "", "Müller & Söhne"},
                            {"", "", "Weg 1"},
                            {"", "", "12345"},
                            {"", "", "Ort"},
                            {"D1", "Land: zwei Buchstaben", "AT"},
                            {"DE1", "USt-IdNr.", "ATU12345678"},
                            {"", "", ""},
                            {"", "", ""},
                            {"", "", ""},
                            {"ab", "E-Mail", "a@b.at"},
                            {"DE00 1234", "IBAN", "DE89 3704 0044 0532 0130 00"},
                            {std::string(71, 'x'), "höchstens 70 Zeichen", ""},
                            {"", "", ""},
                            {"", "", "Steuerfrei gemäß § 6 UStG"}};
  std::string keys = "e0{RET}0{RET}{SNAP}1{RET}";
  int alerts = 0;
  for (const Field& f : fields) {
    if (!f.refused.empty()) keys += f.refused + "{RET}{SNAP}" + pickButton(1), ++alerts;
    keys += f.accepted + "{RET}";
  }
  ASSERT_EQ(e.run(keys + kKeepPlatformChoices + "q", "14.07.1995", "09:00:00",
                  {"--currency", "EUR", "--einvoice", e.root() + "/xml"}),
            0)
      << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), static_cast<std::size_t>(1 + alerts));
  const std::string stage = e.snaps[0].all();
  EXPECT_NE(stage.find("E-Rechnung: Ihre Firmendaten"), std::string::npos) << stage;
  EXPECT_NE(stage.find("Firmenname.................= Tischlerei Müller & Söhne GmbH"), std::string::npos) << stage;
  EXPECT_NE(stage.find("Text bei 0 % Umsatzsteuer..= Kein Ausweis von Umsatzsteuer"), std::string::npos) << stage;
  int shown = 1;
  for (const Field& f : fields)
    if (!f.refused.empty()) EXPECT_NE(e.snaps[shown++].all().find(f.alert), std::string::npos) << f.alert;
  std::string expected;
  for (const Field& f : fields) expected += f.accepted + "\r\n";
  EXPECT_EQ(e.readFk("ERECH.RDM"), expected);
}

// Without e-invoicing the editor ends after the letterhead, as it always did.
TEST(SellerDataStage, NotShownWhenOff) {
  E2E e;
  ASSERT_EQ(e.run("e0{RET}0{RET}" + kKeepPlatformChoices + "{SNAP}", "14.07.1995", "09:00:00", {"--currency", "EUR"}), kExitScriptUsedUp);
  ASSERT_FALSE(e.snaps.empty());
  EXPECT_EQ(e.snaps[0].all().find("E-Rechnung"), std::string::npos);
  EXPECT_NE(e.snaps[0].all().find("Q= Ende"), std::string::npos) << e.snaps[0].all();
}

// A saved invoice printed again (key L, paged to its end, RECHNUNG) gets its
// e-invoice as a new one does.
TEST(EInvoiceSwitch, ASavedInvoicePrintedAgain) {
  E2E e;
  e.writeFk("ERECH.RDM", kSeller);
  std::string saved(69, ' ');
  for (int k = 1; k <= 3; ++k) {
    const std::string price = std::to_string(k) + ".50";
    saved += lineRecord(std::to_string(k) + ".",
                        padded("Posten " + std::to_string(k), 30) + "   1.00 Stk    " + price + " ", price);
  }
  e.writeFk("R_ALT.RDX", saved + lineRecord("----------", "", "0.00"));
  const std::string keys = "l{HOME}R_ALT{RET}11{RIGHT}{RET}" + typedAddress("Hans Meier", "12345 Musterort").substr(1) +
                           pickButton(1) + payments({}) + noNote() + kEnd;
  const std::string xml_dir = e.root() + "/xml";
  ASSERT_EQ(e.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}), 0) << e.stderr_text;
  ASSERT_NE(utf8(e.printer).find("Posten 3"), std::string::npos) << utf8(e.printer);
  const auto names = filesIn(xml_dir, ".xml");
  ASSERT_EQ(names.size(), 1u) << e.stderr_text;
  const std::string xml = fileBytes(xml_dir + "/" + names[0]);
  EXPECT_EQ(values(xml, "ram:LineTotalAmount"),
            (std::vector<std::string>{"1.50", "2.50", "3.50", "7.50"}));  // the lines, then their sum
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// What the invoice itself lacks for its e-invoice is said before printing, as
// missing seller data is; printed anyway, no XML and nothing said twice.
struct ReasonCase {
  const char* name;
  std::string invoice;               // from the main menu to the end of entry's lines
  std::vector<const char*> reasons;  // lines of the alert
};
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class ReasonBeforePrinting : public testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonBeforePrinting, IsSaidAndThePaperPrintedWithout) {
  const ReasonCase& c = GetParam();
  E2E e;
  e.writeFk("MWST", settingsFile(19, 27));
  e.writeFk("ERECH.RDM", kSeller);
  const std::string xml_dir = e.root() + "/xml";
  const std::string keys = c.invoice + "-{RET}2{SNAP}" + pickButton(2) + "{SNAP}2" + pickButton(1) + pickButton(1) +
                           payments({}) + noNote() + kEnd;
  ASSERT_EQ(e.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  const std::string alert = e.snaps[0].all();
  EXPECT_NE(alert.find("E-Rechnung nicht möglich:"), std::string::npos) << alert;
  for (const char* reason : c.reasons) EXPECT_NE(alert.find(reason), std::string::npos) << alert;
  EXPECT_EQ(e.snaps[1].all().find("E-Rechnung"), std::string::npos) << e.snaps[1].all();
  EXPECT_NE(utf8(e.printer).find("Gesamtbetrag"), std::string::npos);
  EXPECT_TRUE(filesIn(xml_dir, ".xml").empty());
  EXPECT_EQ(e.stderr_text.find("E-Rechnung nicht möglich"), std::string::npos) << e.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, ReasonBeforePrinting,
    testing::Values(ReasonCase{"NoBuyerName",
                               typedAddress("", "12345 Musterort") + lineKeys({"", "Montage", "2", "1", "45,5"}),
                               {"Name des Kunden fehlt"}},
                    ReasonCase{
                        "NoPricedLine",
                        typedAddress("Hans Meier", "12345 Musterort") + lineKeys({"", "Nur ein Text", "", "", ""}),
                        {"keine Position mit Menge und Preis"}},
                    ReasonCase{"NeitherNameNorPricedLine",
                               typedAddress("", "12345 Musterort") + lineKeys({"", "Nur ein Text", "", "", ""}),
                               {"Name des Kunden fehlt", "keine Position mit Menge und Preis"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A partial payment of 31 digits would overflow the e-invoice's hundredths and
// the printed field: refused with the alert and asked again; the amount typed
// then is on the paper and in the XML, which passes the rules.
TEST(PartialPayment, BeyondItsFieldIsRefusedAndAskedAgain) {
  ORV_NEED_EINVOICE_CHECKER();
  E2E e;
  e.writeFk("MWST", settingsFile(19, 27));
  e.writeFk("ERECH.RDM", kSeller);
  const std::string xml_dir = e.root() + "/xml";
  const std::string huge(31, '7');
  const std::string keys = kSmallInvoice + printKeys(1) + pickButton(1, 2) + "01.07.1995{RET}" + huge + "{RET}{SNAP}" +
                           pickButton(1) + "1234567,89{RET}{SNAP}" + pickButton(1) + "10,5{RET}" + pickButton(2, 2) +
                           noNote() + kEnd;
  ASSERT_EQ(e.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", xml_dir}), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  for (const auto& snap : e.snaps) {
    EXPECT_NE(snap.all().find("Betrag ist zu groß!"), std::string::npos) << snap.all();
    EXPECT_NE(snap.all().find("Maximal 9 Stellen!"), std::string::npos) << snap.all();
    EXPECT_NE(snap.all().find(" O K "), std::string::npos) << snap.all();
  }
  const std::string paper = utf8(e.printer);
  EXPECT_EQ(paper.find("7777777"), std::string::npos) << paper;
  EXPECT_NE(paper.find("Abschlagszahlung vom 01.07.1995"), std::string::npos) << paper;
  EXPECT_TRUE(endsALine(paper, "10,50")) << paper;
  const auto xml_names = filesIn(xml_dir, ".xml");
  ASSERT_EQ(xml_names.size(), 1u) << e.stderr_text;
  const std::string xml_path = xml_dir + "/" + xml_names[0];
  EXPECT_EQ(values(fileBytes(xml_path), "ram:TotalPrepaidAmount"), std::vector<std::string>{"10.50"});
  std::string findings;
  EXPECT_EQ(shellCommand("'" + checker() + "' '" + xml_path + "'", findings), 0) << findings;
}

}  // namespace
}  // namespace orv::test
