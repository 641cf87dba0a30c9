// Invoices written by the e-invoice module, held against the official rules
// with the offline checker (a Java run per file, so a few rich invoices
// rather than many small ones).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "einvoice/einvoice_module.h"
#include "einvoice_test_data.h"
#include "printing/position_list.h"
#include "printing/totals.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

std::string checker() { return einvoiceChecker(); }

struct CheckRun {
  // Stays -1 when the checker cannot be started or dies by a signal, so it never passes for the
  // exit status 0 that the test expects.
  int status = -1;
  std::string output;
};

CheckRun runCheck(const std::string& file, const std::string& flags = "") {
  CheckRun r;
  // The shell merges stderr into the pipe, so the checker's messages land in the output that a
  // failed test prints.
  FILE* p = ::popen((checker() + " '" + file + "' " + flags + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reads to end of file before pclose, since a checker blocked on a full pipe would never exit.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

const EInvoiceWriter& writer() {
  std::string why;
  const EInvoiceWriter* w = eInvoiceWriter(why);
  // Throwing ends the running test with the reason as its message; the reference returned is to an
  // object the caller doesn't own.
  if (!w) throw std::runtime_error(why);
  return *w;
}

std::string temporaryDir() {
  std::string t = (fs::temp_directory_path() / "orv-einvoice-XXXXXX").string();
  // mkdtemp replaces the six X in place, so the string must be writable; the caller removes the
  // directory.
  return ::mkdtemp(t.data());
}

// Every value of an element in the XML, in order.
std::vector<std::string> values(const std::string& xml, const std::string& element) {
  std::vector<std::string> out;
  // The optional group must begin with a blank, so attributes are allowed but a longer element
  // name isn't matched. Only elements holding plain text are found, and entities stay escaped.
  std::regex re("<" + element + "(?: [^>]*)?>([^<]*)</" + element + ">");
  for (std::sregex_iterator it(xml.begin(), xml.end(), re), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

// The amount of a printed line: after the sign in column 64.
std::string printedAmount(const std::string& line) {
  // Throws on a line shorter than 64 characters, so check the length of lines that may lack an
  // amount.
  std::string a = line.substr(64);
  return a.substr(a.find_first_not_of(' '));
}

struct CheckCase {
  const char* name;
  // Edits a fresh simple invoice in place, so a case states only what differs from it.
  std::function<void(InvoiceSource&)> change;
  bool facturx = false;  // also the Factur-X profile's rules (twice the time; every PDF has them)
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

void choose(InvoiceSource& s, int percent, int days, bool thirty = false) {
  s.note = {true, percent, days, thirty, {}};
}

const CheckCase kCases[] = {
    {"OneLineNoNote", [](InvoiceSource&) {}},
    {"FortyLinesTextLinesDeletedLineSevenPercentTypedAddress",
     [](InvoiceSource& s) {
       s.records = {textLine("Wir berechnen für die Arbeiten"), textLine("in Ihrem Haus:")};
       for (int i = 1; i <= 40; ++i) {
         // Keeps the day within 1 to 28, with two digits: i = 1 gives "02", i = 27 gives "28" and
         // i = 28 gives "01".
         std::string day = (i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
         s.records.push_back(pricedLine(day + ".12.26", "Arbeitsstunde " + std::to_string(i), 1.5, "Std", 48));
         if (i % 10 == 0) s.records.push_back(textLine("Zwischentext nach Posten " + std::to_string(i)));
       }
       // Index 5 lies behind the two text lines and the first three priced ones, so the deleted
       // line sits among lines that count.
       s.records.insert(s.records.begin() + 5, deletedLine(pricedLine("", "Gestrichen", 1, "Stk", 99)));
       s.records.push_back(textLine("Vielen Dank für Ihren Auftrag."));
       s.vat_percent = 7;
       s.customer_number = 0;
       s.name = cp437("Hans Meier");
       s.plz_ort = "80331 München";
       choose(s, 2, 8, true);
     },
     true},
    {"PartialPaymentsCreditLineFourDigitPostcode",
     [](InvoiceSource& s) {
       s.records.push_back(pricedLine("13.01.27", "Gutschrift Reklamation", -1, "", 50));
       s.records.push_back(pricedLine("", "Sockelleiste", 12.5, "lfm", 7.8));
       // Together 155.55, which lowers only the amount due, not the net, tax or gross totals.
       s.partial_payments = {100, 55.55};
       s.plz_ort = "8045 Zürich";
       choose(s, 3, 10);
     }},
    {"RateZeroSpecialCharactersMissingPostcode",
     [](InvoiceSource& s) {
       s.vat_percent = 0;
       // Mixes XML's own special characters with control bytes such as \x01, which XML 1.0 doesn't
       // allow even when escaped.
       s.name = "M\x81ller & S\x94hne <\"Holz\"> 'Ost' \x15 \xC9\xCD\xBB \x01\x1E";
       s.plz_ort = "Hintertupfingen";
       s.records.push_back(pricedLine("", "Tür <Eiche> & \"Glas\" 'matt'", 1, "qm.", 320));
       s.records.push_back(textLine("\xB0\xB1\xB2 Rahmen \x10\x11 \x03\x04"));
       s.records.back().description = padRight("\xB0\xB1\xB2 Rahmen \x10\x11 \x03\x04", 50);
       choose(s, 4, 14);
     },
     true},
    {"MillionsDiscountOnReceipt",
     [](InvoiceSource& s) {
       // The net is 450000 + 450000 + 180250 + 597 = 1080847, so the totals have seven digits
       // before the decimal point.
       s.records = {pricedLine("", "Rohbau Abschnitt A", 1, "", 450000),
                    pricedLine("", "Rohbau Abschnitt B", 1, "", 450000), pricedLine("", "Beton", 1000, "qbm", 180.25),
                    pricedLine("", "Kabel", 300, "mtr", 1.99)};
       choose(s, 5, 0);
     }},
    {"NoDiscountThirtyDaysTaxNumberOnlyNoBank",
     [](InvoiceSource& s) {
       s.seller[SellerField::VatId] = "";
       s.seller[SellerField::Iban] = "";
       s.seller[SellerField::Bic] = "";
       s.seller[SellerField::Contact] = "";
       s.seller[SellerField::Phone] = "";
       s.seller[SellerField::Email] = "";
       s.records.push_back(pricedLine("20.01.2027", "Montage", 3, "Std", 55));
       choose(s, 0, 30);
     }},
};

class CheckedInvoice : public testing::TestWithParam<CheckCase> {};

// Builds the XML and the printed lines from the same source and compares amounts as text, so a
// difference in rounding or format fails as well. The checker then judges the file as a whole.
TEST_P(CheckedInvoice, PassesTheRulesAndAgreesWithThePrintout) {
  ORV_NEED_EINVOICE_CHECKER();
  InvoiceSource src = simpleInvoice();
  GetParam().change(src);
  EInvoiceBuild b = buildEInvoice(asPrinted(src));
  ASSERT_EQ(b.missing, "");
  std::string xml, why;
  ASSERT_TRUE(writer().write_cii(b.invoice, xml, why)) << why;

  // The amounts as the printout shows them.
  std::vector<std::string> printed_lines;
  double net = 0;
  for (const auto& rec : src.records) {
    // A deleted line counts neither in the net nor among the lines expected in the XML.
    if (rec.position == kDeletionMark) continue;
    net += parseNumber(rec.amount);
    std::string line = positionLine(rec);
    // Text lines end before the amount column and are left out.
    if (line.size() > 64) printed_lines.push_back(printedAmount(line));
  }
  // The element occurs once for each priced line and once more in the totals, so the net is
  // expected last.
  EXPECT_EQ(values(xml, "ram:LineTotalAmount"), [&] {
    auto v = printed_lines;
    v.push_back(printedAmount(netLine(net)));
    return v;
  }());
  const double vat = vatAmount(net, src.vat_percent);
  double due = net + vat;
  for (double p : src.partial_payments) due -= p;
  EXPECT_EQ(values(xml, "ram:TaxBasisTotalAmount"), std::vector<std::string>{printedAmount(netLine(net))});
  EXPECT_EQ(values(xml, "ram:TaxTotalAmount"), std::vector<std::string>{printedAmount(vatLine(src.vat_percent, vat))});
  EXPECT_EQ(values(xml, "ram:GrandTotalAmount"), std::vector<std::string>{printedAmount(grossLine(net + vat))});
  EXPECT_EQ(values(xml, "ram:DuePayableAmount"), std::vector<std::string>{printedAmount(grossLine(due))});

  const std::string dir = temporaryDir();
  const std::string file = dir + "/invoice.xml";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the checker opens it.
  std::ofstream(file, std::ios::binary) << xml;
  CheckRun r = runCheck(file, GetParam().facturx ? "--facturx" : "");
  // Expects rather than asserts, so the directory is still removed after a failure.
  EXPECT_EQ(r.status, 0) << r.output << xml;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckedInvoice, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test
