// Cancelling an issued invoice through the real program, from the command
// line and from the e-invoice menu: the cancellation's page and e-invoice
// (type 381 naming the original, its amounts the original's, every rule
// layer passed), the register's record, the open item gone, the original's
// files untouched, the journal sound; and the refusals, which write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../einvoice/einvoice_test_data.h"
#include "../printing/document_keys.h"
#include "flow/dunning_file.h"
#include "flow/invoice_register.h"
#include "services/text/sha256.h"
#include "support/e2e.h"
#include "support/key_steps.h"
#include "support/seller_fixture.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Issues one invoice through the real binary, cancels it six days later and compares what is on
// disk with what was there before. prepareInvoice() comes first in each test, as it writes the
// settings and creates 95-00001, its files and its open item. The main test runs the same checks
// for the command line and the screen. The refusal tests take filesOf() before and after and
// require both to be equal.
const std::string kSeller = sellerData();

// Pages, e-invoices and the print journal share this one folder.
std::string printDir(const E2E& e) { return e.root() + "/print"; }

// Issuing and cancelling use the same options, so the new files land beside the original's and the
// journal goes on.
std::vector<std::string> eInvoicing(const E2E& e) {
  return {"--currency", "EUR", "--einvoice", printDir(e), "--printer", "pdf:" + printDir(e)};
}

// An invoice of two lines to a typed address, a partial payment of 100,00
// and the note of 3 % Skonto in 10 days or 30 days net: 95-00001.
std::string invoiceKeys() {
  // 10 x 45,5 is 455,00 and 12,5 x 12,56 is 157,00. The sum of 612,00 plus 19 % tax of 116,28
  // gives the 728,28 that the tests look for.
  return documentKeys('r', lineKeys({"01.07.95", "Montage", "10", "6", "45,5"}) +
                               lineKeys({"", "Fliesen", "12,5", "3", "12,56"})) +
         "2" + pickButton(1) + pickButton(1, 2) + "01.07.1995{RET}100{RET}" + pickButton(2, 2) + pickButton(1) +
         pickButton(2, 0) + pickButton(2, 0) + pickButton(2) + pickButton(1) + "q";
}

// The settings have to be written before the run that reads them. A failed ASSERT ends only this
// helper, not the test.
void prepareInvoice(E2E& e) {
  e.writeFk("MWST", "3\r\n14\r\n19\r\n27\r\n5\r\n");
  e.writeFk("ERECH.RDM", kSeller);
  ASSERT_EQ(e.run(invoiceKeys(), "14.07.1995", "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
}

// Maps each path to its bytes, so comparing two of these maps shows a file that was added, removed
// or changed.
std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (auto& f : fs::recursive_directory_iterator(dir))
    // The lock names the program holding it, not data.
    if (f.is_regular_file() && f.path().filename() != ".orvantikus.lock")
      out[f.path().string()] = fileBytes(f.path().string());
  return out;
}

// Gives the first match in no set order, so part must fit one document only. The case counts:
// "Rechnung-" does not match inside "Stornorechnung-". An empty result means there is no such
// file.
std::string fileEnding(const std::string& dir, const std::string& part, const std::string& ending) {
  for (auto& f : fs::directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (name.find(part) != std::string::npos && name.size() > ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      return f.path().string();
  }
  return "";
}

// The business terms of an e-invoice as the official visualization reads them.
std::map<std::string, std::string> terms(const std::string& file) {
  std::string out;
  shellCommand("'" + std::string(ORV_TESTS_DIR) + "/../../shared/einvoice/view' '" + file + "' 2>/dev/null", out);
  std::map<std::string, std::string> t;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (auto tab = line.find('\t'); tab != std::string::npos && !t.count(line.substr(0, tab)))
      t[line.substr(0, tab)] = line.substr(tab + 1);
  return t;
}

// Quotes each argument on its own, so that a reason of two words stays one argument. The date lies
// after the invoice's, which lets the tests tell the two dates apart.
std::string commandLine(const E2E& e, const std::vector<std::string>& extra) {
  std::string cmd =
      std::string("'") + ORV_BINARY + "' --drive-c '" + e.root() + "/C' --date 20.07.1995 --time 10:00:00";
  for (const auto& a : extra) cmd += " '" + a + "'";
  return cmd;
}

// Whether the dunning file holds an open item of this invoice number.
bool openItemOf(const E2E& e, std::int32_t number) {
  const std::string bytes = e.readFk("MAHN.RDM");
  // Walks records of fixed length; the condition stops before an incomplete one at the end.
  for (std::size_t at = 0; at + kDunningRecordLen <= bytes.size(); at += kDunningRecordLen) {
    const DunningRecord r = dunningRecordFromBytes(bytes.substr(at, kDunningRecordLen));
    // A free slot is marked by its date alone and may still hold a number, so the date has to be
    // tested as well.
    if (r.invoice_date.compare(0, 10, kFreeSlotDate) != 0 && r.invoice_number == number) return true;
  }
  return false;
}

struct Way {
  const char* name;
  bool screen;
};
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class Cancellation : public ::testing::TestWithParam<Way> {};

TEST_P(Cancellation, IsAType381OfTheOriginalAndTheOpenItemGoes) {
  E2E e;
  prepareInvoice(e);
  const std::string original_pdf = fileEnding(printDir(e), "Rechnung-95-00001", ".pdf");
  const std::string original_xml = fileEnding(printDir(e), "Rechnung-95-00001", ".xml");
  ASSERT_FALSE(original_xml.empty());
  // Read before the cancellation, to prove later that the original's files kept every byte.
  const std::string pdf_before = fileBytes(original_pdf), xml_before = fileBytes(original_xml);
  const std::string journal_before = fileBytes(printDir(e) + "/journal.txt");
  // Without an open item here its absence at the end would prove nothing.
  ASSERT_TRUE(openItemOf(e, 1));

  if (GetParam().screen) {
    // The first snapshot shows the invoice that was found, before the reason is typed; the second
    // shows the number given to the cancellation.
    const std::string keys =
        "U2"
        "95-00001{RET}{SNAP}" +
        pickButton(1, 2) + "Falsche Menge{RET}" + pickButton(2) + "{SNAP}{RET}{ESC}q";
    ASSERT_EQ(e.run(keys, "20.07.1995", "10:00:00", eInvoicing(e)), 0) << e.stderr_text;
    ASSERT_EQ(e.snaps.size(), 2u);
    EXPECT_NE(e.snaps[0].all().find("Rechnung 95-00001 vom 14.07.1995"), std::string::npos) << e.snaps[0].all();
    EXPECT_NE(e.snaps[0].all().find("Hans Meier"), std::string::npos);
    EXPECT_NE(e.snaps[0].all().find("728,28 EUR"), std::string::npos);
    EXPECT_NE(e.snaps[0].all().find("Stornieren"), std::string::npos);
    EXPECT_NE(e.snaps[1].all().find("Stornorechnung 95-00002"), std::string::npos) << e.snaps[1].all();
  } else {
    std::string out;
    auto args = eInvoicing(e);
    args.insert(args.end(), {"--cancel-invoice", "95-00001", "--reason", "Falsche Menge"});
    ASSERT_EQ(shellCommand(commandLine(e, args) + " 2>/dev/null", out), 0) << out;
    // The newlines on both sides require the message to stand on a line of its own.
    EXPECT_NE(out.find("\nStornorechnung 95-00002 zu Rechnung 95-00001 vom 14.07.1995 gedruckt\n"), std::string::npos)
        << out;
  }

  const std::string pdf = fileEnding(printDir(e), "Stornorechnung-95-00002", ".pdf");
  const std::string xml = fileEnding(printDir(e), "Stornorechnung-95-00002", ".xml");
  ASSERT_FALSE(pdf.empty());
  ASSERT_FALSE(xml.empty());
  std::string page;
  shellCommand("pdftotext -layout '" + pdf + "' -", page);
  for (const char* seen :
       {"Stornorechnung Nr.: 95-00002", "S T O R N O R E C H N U N G", "zu Rechnung 95-00001 vom 14.07.1995",
        "Gesamtbetrag", "728,28", "Der offene Betrag wird mit Rechnung 95-00001 verrechnet.",
        "Der gezahlte Betrag von 100,00 EUR wird erstattet.", "Grund: Falsche Menge"})
    EXPECT_NE(page.find(seen), std::string::npos) << seen << "\n" << page;
  // The original carries a Skonto note and a partial payment; the cancellation must not repeat
  // them as terms of its own.
  EXPECT_EQ(page.find("Skonto"), std::string::npos) << page;
  EXPECT_EQ(page.find("Abschlagszahlung"), std::string::npos) << page;

  // The original's files and journal lines as they were; the journal sound.
  EXPECT_EQ(fileBytes(original_pdf), pdf_before);
  EXPECT_EQ(fileBytes(original_xml), xml_before);
  // Compares only the old length: lines may be added at the end, but what was there must stay.
  EXPECT_EQ(fileBytes(printDir(e) + "/journal.txt").compare(0, journal_before.size(), journal_before), 0);
  std::string verified;
  EXPECT_EQ(shellCommand(std::string("'") + ORV_BINARY + "' --verify-journal '" + printDir(e) + "'", verified), 0)
      << verified;

  EXPECT_FALSE(openItemOf(e, 1));
  const auto records = registerRecords(e.readFk("REGISTER.RDM"));
  // The original stays first and the cancellation is appended, hence index 1 below.
  ASSERT_EQ(records.size(), 2u);
  const IssuedInvoice& c = records[1];
  EXPECT_EQ(c.kind, IssuedKind::Cancellation);
  EXPECT_EQ(c.number, "95-00002");
  EXPECT_EQ(c.date, "20.07.1995");
  EXPECT_EQ(c.cancels, "95-00001");
  EXPECT_EQ(c.cancels_date, "14.07.1995");
  EXPECT_EQ(c.reason, "Falsche Menge");
  EXPECT_EQ(c.lines, records[0].lines);
  // The register must hold the digest of the very file written to disk.
  EXPECT_EQ(c.einvoice_sha256, sha256Hex(fileBytes(xml)));

  // Placed after the checks on files, register and open item, so that those do not depend on the
  // checker.
  ORV_NEED_EINVOICE_CHECKER();
  std::string findings;
  EXPECT_EQ(shellCommand("'" + einvoiceChecker() + "' '" + pdf + "'", findings), 0) << findings;
  const auto was = terms(original_xml), is = terms(xml);
  EXPECT_EQ(is.at("BT-3"), "381");
  EXPECT_EQ(is.at("BT-25"), "95-00001");
  EXPECT_EQ(is.at("BT-26"), "1995-07-14");
  // The totals, the buyer and the delivery date equal the original's. The amounts are not negated,
  // as type 381 itself carries the reversal.
  for (const char* bt : {"BT-106", "BT-109", "BT-110", "BT-112", "BT-44", "BT-72"})
    EXPECT_EQ(is.at(bt), was.at(bt)) << bt;
}

const Way kWays[] = {{"CommandLine", false}, {"Screen", true}};
INSTANTIATE_TEST_SUITE_P(Ways, Cancellation, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

// status is 1 where the invoice itself rules the cancellation out, and 2 where the options do not
// fit together.
struct Refusal {
  const char* name;
  std::vector<std::string> args;  // after the e-invoicing options, "" for none
  bool einvoicing;
  int status;
  const char* said;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class CancellationRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(CancellationRefused, WritesNothing) {
  const Refusal& r = GetParam();
  E2E e;
  prepareInvoice(e);
  std::string out;
  auto first = eInvoicing(e);
  // One valid cancellation comes first. It makes 95-00001 an already cancelled invoice and
  // 95-00002 a cancellation, which two of the cases need.
  first.insert(first.end(), {"--cancel-invoice", "95-00001"});
  ASSERT_EQ(shellCommand(commandLine(e, first), out), 0) << out;
  // Taken after that valid cancellation, so only the refused call can cause a difference.
  const auto before = filesOf(e.root() + "/C");
  const auto print_before = filesOf(printDir(e));
  std::vector<std::string> args = r.einvoicing ? eInvoicing(e) : std::vector<std::string>{"--currency", "EUR"};
  args.insert(args.end(), r.args.begin(), r.args.end());
  EXPECT_EQ(shellCommand(commandLine(e, args), out), r.status) << out;
  EXPECT_NE(out.find(r.said), std::string::npos) << out;
  EXPECT_EQ(filesOf(e.root() + "/C"), before);
  EXPECT_EQ(filesOf(printDir(e)), print_before);
}

const Refusal kRefusals[] = {
    {"AlreadyCancelled",
     {"--cancel-invoice", "95-00001"},
     true,
     1,
     "Die Rechnung 95-00001 ist bereits mit Stornorechnung 95-00002 storniert."},
    {"Unknown", {"--cancel-invoice", "95-00042"}, true, 1, "Die Rechnung 95-00042 steht nicht im Rechnungsregister."},
    {"ACancellation", {"--cancel-invoice", "95-00002"}, true, 1, "95-00002 ist selbst eine Stornorechnung."},
    {"EInvoicingOff", {"--cancel-invoice", "95-00001"}, false, 2, "Stornorechnungen gibt es nur mit E-Rechnungen"},
    {"ReasonAlone", {"--reason", "x"}, true, 2, "--reason nur mit --cancel-invoice"},
};
INSTANTIATE_TEST_SUITE_P(Cases, CancellationRefused, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// On the screen an unknown number is an alert, and nothing is written.
TEST(CancellationScreen, AnUnknownNumberIsRefusedWithAnAlert) {
  E2E e;
  prepareInvoice(e);
  const auto before = filesOf(e.root() + "/C");
  // Reads as U, 2 and then the number 95-00042. The second {RET} closes the alert, and the program
  // still ends normally with q.
  ASSERT_EQ(e.run("U295-00042{RET}{SNAP}{RET}{ESC}q", "20.07.1995", "10:00:00", eInvoicing(e)), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("steht nicht im Rechnungsregister."), std::string::npos) << e.snaps[0].all();
  // The refused number must leave the register and the open items as they were.
  EXPECT_EQ(filesOf(e.root() + "/C"), before);
}

}  // namespace
}  // namespace orv::test
