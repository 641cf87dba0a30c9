// The books of issued invoices walked by the real program (E2E): the
// Ausgangsbuch and the turnover chart on the screen and on paper, the DATEV
// export from the screen and from the command line, against a register of
// invoices and a credit note printed headless with e-invoicing on, and of
// records written through appendToRegister (a cancellation, which no flow
// issues yet, and the small fixture register).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "../customers/customer_test_data.h"
#include "../printing/document_keys.h"
#include "books_test_data.h"
#include "flow/dunning_file.h"
#include "flow/invoice_register.h"
#include "services/dos/drives.h"
#include "support/e2e.h"
#include "support/key_steps.h"
#include "support/seller_fixture.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

const std::string kSeller = sellerData("Kein Ausweis von Umsatzsteuer, da steuerfrei");

// The XML goes to a folder that prepare() creates, so a test passing these arguments calls
// prepare() on the same E2E first.
std::vector<std::string> eInvoicing(const E2E& e) { return {"--currency", "EUR", "--einvoice", e.root() + "/xml"}; }

void prepare(E2E& e) {
  e.writeFk("ERECH.RDM", kSeller);
  fs::create_directories(e.root() + "/xml");
}

// Register records written as the program writes them, in the drive of `e`.
void appendRecords(const E2E& e, const std::vector<IssuedInvoice>& records) {
  // The register functions take no path: they work on the drive set in this test process. Drive 3
  // is therefore pointed at the C folder of this E2E before each use; otherwise the records would
  // land in the folder of whichever test set it last.
  setDriveFolder(3, e.root() + "/C");
  for (const auto& r : records) appendToRegister(r);
}

// Reads back in the test process what the program wrote in its own, so expected values can come
// from the register instead of being typed a second time.
std::vector<IssuedInvoice> registerOf(const E2E& e) {
  setDriveFolder(3, e.root() + "/C");
  return readRegister();
}

// An open item in the dunning file's first slot.
void openItem(const E2E& e, const std::string& date, std::int32_t number, std::int32_t customer) {
  // The amount below is fixed at 214.00, the gross of a 200.00 invoice at 7 %. An item is
  // therefore meant to be paired with an invoice of that size, as marchBook() does with 25-00003.
  e.writeFk("MDN", "1\r\n");
  setDriveFolder(3, e.root() + "/C");
  DunningRecord rec;
  rec.invoice_date = date;
  rec.invoice_number = number;
  rec.amount = "   214.00";
  rec.customer_number = customer;
  writeDunningSlot(1, rec);
}

// Each call replaces the whole file. The stream is a temporary, closed at the end of the
// statement, so the text is on disk before the program is started.
void writeConf(const E2E& e, const std::string& text) { std::ofstream(e.root() + "/platform.conf") << text; }

// The program with these arguments, not headless; its status, its output.
int runBinary(const std::vector<std::string>& args, std::string& output) {
  // Each argument goes to the shell in single quotes, which keeps spaces and other shell signs
  // intact. An argument must therefore hold no single quote of its own.
  std::string cmd = ORV_BINARY;
  for (const auto& a : args) cmd += " '" + a + "'";
  return shellCommand(cmd, output);
}

// Splits at CR LF and marks a last row that lacks it, so a wrong line end shows up in the compared
// text: "a\r\nb" gives "a" and "b<no CR LF>". A file ending in CR LF yields no empty row after it,
// which is what lets the tests count rows exactly.
std::vector<std::string> crlfRows(const std::string& file) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) {
      rows.push_back(file.substr(at) + "<no CR LF>");
      break;
    }
    rows.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return rows;
}

// Splits at semicolons outside quotes, drops the quotes and turns a doubled quote inside a quoted
// field into one. The row "a;""b""";5 gives the two fields a;"b" and 5. The list starts with one
// empty field, so an empty row has one field and a closing semicolon adds an empty last one; the
// field counts rely on this.
std::vector<std::string> fieldsOf(const std::string& row) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"')
      out.back() += '"', ++i;
    else if (c == '"')
      quoted = !quoted;
    else if (c == ';' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Whether every text field of a row is quoted: a field is a number, empty,
// or begins and ends with a quote.
bool textsQuoted(const std::string& row) {
  // Searches for the opposite: a field without quotes that holds at least one character other than
  // a digit or a comma. 1190,00 and an empty field pass, while a bare S is found, and so is a bare
  // -5, because the minus sign is no digit.
  std::regex field(R"((^|;)([^;"]*[^0-9,;"][^;"]*)(;|$))");
  return !std::regex_search(row, field);
}

// cents from "1190,00"
std::int64_t centsOf(const std::string& amount) {
  // Exactly two digits must follow the comma: in "1190,00" the length 7 less the position 4 is 3,
  // giving 119000. Other shapes give -1, which cannot equal the unsigned amount expected of a
  // booking row.
  const auto comma = amount.find(',');
  if (comma == std::string::npos || amount.size() - comma != 3) return -1;
  return std::stoll(amount.substr(0, comma)) * 100 + std::stoll(amount.substr(comma + 1));
}

// The sums per rate of a DATEV file, by revenue account: S adds, H takes off.
std::map<std::string, std::int64_t> sumsByAccount(const std::vector<std::string>& rows) {
  std::map<std::string, std::int64_t> sums;
  // Rows 0 and 1 are the header and the column names. In a booking, field 0 is the amount without
  // a sign, field 1 tells S or H, and field 7 is the revenue account. An account without bookings
  // gets no entry, so comparing two maps also compares which accounts occur.
  for (std::size_t i = 2; i < rows.size(); ++i) {
    const auto f = fieldsOf(rows[i]);
    sums[f[7]] += (f[1] == "H" ? -1 : 1) * centsOf(f[0]);
  }
  return sums;
}

// The register's own gross per rate in the period (reprints never count).
std::map<int, std::int64_t> registerSums(const std::vector<IssuedInvoice>& reg, const std::string& month_year) {
  std::map<int, std::int64_t> sums;
  for (const auto& r : reg) {
    // Dates are TT.MM.JJJJ, so what follows the third character is month and year: "14.03.2025"
    // gives "03.2025".
    if (r.copy || r.date.substr(3) != month_year) continue;
    for (const auto& v : r.vat) {
      const std::int64_t g = v.net + v.vat;
      // The kind decides the sign, not the stored amount. A credit note is stored negative
      // (-11900) and a cancellation positive (47600), yet both must lower the sum, so the
      // magnitude is taken first and then subtracted.
      sums[v.percent] += r.kind == IssuedKind::Invoice ? g : -(g < 0 ? -g : g);
    }
  }
  return sums;
}

// A stored customer's invoice of one priced line, printed, not saved; the
// main menu's Q.
std::string invoiceKeys(int customer, const std::string& price) {
  // The keys run from the main menu through one document and back, and the closing q ends the
  // program so that the run returns. The customer must already be stored, since it is chosen by
  // its number.
  return "r" + std::to_string(customer) + "{RET}" + pickButton(1) + lineKeys({"", "Arbeitsstunde", "1", "1", price}) +
         "-{RET}2" + pickButton(1) + pickButton(2, 2) + pickButton(2) + pickButton(1) + "q";
}

// The third line carries the VAT rate; the others stay the same for each run, so the rate is the
// one thing that differs between the printed invoices.
std::string settingsFile(int vat) { return "3\r\n14\r\n" + std::to_string(vat) + "\r\n27\r\n5\r\n"; }

// A stored customer's credit note (a returned item: the total negative),
// titled RECHNUNG, printed, not saved.
std::string creditNoteKeys(int customer, const std::string& price) {
  // The quantity of -1 makes the total negative while the price stays positive. The buttons after
  // the first are pressed in a different order than in invoiceKeys(), so the two key strings
  // differ in more than their line.
  return "r" + std::to_string(customer) + "{RET}" + pickButton(1) + lineKeys({"", "Rückgabe", "-1", "1", price}) +
         "-{RET}2" + pickButton(1) + pickButton(1) + pickButton(2, 2) + pickButton(1) + "q";
}

// Three invoices printed by the program in March 2025 at 19, 7 and 0 % and a
// credit note at 19 %, then the cancellation of the first written as the
// register keeps it.
void marchOfPrintedInvoices(E2E& e) {
  // Fills the drive by five steps that build on each other: seller and customers, three invoices,
  // the credit note, then the cancellation. An ASSERT in a helper leaves the helper alone, not the
  // test, so callers wrap this in ASSERT_NO_FATAL_FAILURE.
  prepare(e);
  customer_data::installFive(e);
  const std::pair<int, const char*> kPrinted[] = {{19, "03.03.2025"}, {7, "05.03.2025"}, {0, "10.03.2025"}};
  int customer = 1;
  for (const auto& [vat, date] : kPrinted) {
    // The rate is a setting of the program, not a key typed into the invoice, so the file is
    // rewritten before each run. The customers go up with it: customer 1 at 19 %, 2 at 7 %, 3 at 0
    // %.
    e.writeFk("MWST", settingsFile(vat));
    ASSERT_EQ(e.run(invoiceKeys(customer++, "1000"), date, "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
  }
  // The loop leaves the rate at 0, so it is set back to 19 before the credit note is printed.
  e.writeFk("MWST", settingsFile(19));
  ASSERT_EQ(e.run(creditNoteKeys(2, "100"), "14.03.2025", "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
  const auto printed = registerOf(e);
  // Stops before the records are taken by index below. The order is that of printing: 0 to 2 are
  // the invoices, 3 is the credit note.
  ASSERT_EQ(printed.size(), 4u) << "the register keeps every printed invoice";
  ASSERT_EQ(printed[3].kind, IssuedKind::CreditNote);
  // A copy of the first invoice keeps its customer, rate and positive amounts. Kind, number, date
  // and the reference to the cancelled document are what turn it into a cancellation, so code
  // reading the register must take the direction from the kind.
  IssuedInvoice cancel = printed[0];
  cancel.kind = IssuedKind::Cancellation;
  cancel.number = "25-00091";
  cancel.date = "20.03.2025";
  cancel.cancels = printed[0].number;
  cancel.cancels_date = printed[0].date;
  appendRecords(e, {cancel});
}

// The revenue accounts expected per chart when no datev-konto key is set. The chart also names the
// test, so it must be unique and made of letters and digits.
struct ChartCase {
  const char* chart;
  std::map<int, std::string> accounts;  // per rate
};

// GoogleTest finds this by argument lookup and shows the name in its messages; without it, a
// failing case would be printed as raw bytes.
void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.chart; }

const ChartCase kCharts[] = {
    {"SKR03", {{19, "8400"}, {7, "8300"}, {0, "8195"}}},
    {"SKR04", {{19, "4400"}, {7, "4300"}, {0, "4185"}}},
};

class DatevExport : public ::testing::TestWithParam<ChartCase> {};

// Follows the printed documents into the file: first the fixed header fields, then row by row
// against the register, last the sums per account. The row check finds a wrong booking, the sums a
// wrong sign or a document booked twice.
TEST_P(DatevExport, MonthOfPrintedInvoicesCreditNoteAndCancellation) {
  E2E e;
  ASSERT_NO_FATAL_FAILURE(marchOfPrintedInvoices(e));
  writeConf(e, "# Steuerberater\ndatev-berater = 29098\ndatev-mandant = 55003\ndatev-kontenrahmen = " +
                   std::string(GetParam().chart) + "\n");
  std::string out;
  const std::string file = e.root() + "/EXTF.csv";
  // The fixed date and time make the header's creation stamp predictable: 02.04.2025 08:15:00
  // becomes 20250402081500000, the last three digits being milliseconds.
  ASSERT_EQ(runBinary({"--drive-c", e.root() + "/C", "--date", "02.04.2025", "--time", "08:15:00", "--export-datev",
                       "01.03.2025", "31.03.2025", "--out", file},
                      out),
            0)
      << out;
  EXPECT_NE(out.find("DATEV-Export: 5 Buchungen vom 01.03.2025 bis 31.03.2025"), std::string::npos) << out;
  const std::string bytes = fileBytes(file);
  const auto rows = crlfRows(bytes);
  ASSERT_EQ(rows.size(), 7u) << "header, column names, 5 bookings";
  // Windows-1252: "ü" of the column row's "Schlüssel" is FC, and no UTF-8 anywhere.
  EXPECT_NE(rows[1].find("Schl\xFCssel"), std::string::npos);
  // C3 is the first byte of the German umlauts and of "ß" in UTF-8, so one unconverted text would
  // be noticed.
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos);
  const auto head = fieldsOf(rows[0]);
  ASSERT_EQ(head.size(), 31u);
  const std::vector<std::string> kHead = {"EXTF", "700", "21", "Buchungsstapel", "13", "20250402081500000"};
  EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 6), kHead);
  EXPECT_EQ(head[10], "29098");
  EXPECT_EQ(head[11], "55003");
  // No start of the fiscal year is configured, so it begins on 1 January of the year of the
  // period.
  EXPECT_EQ(head[12], "20250101");
  EXPECT_EQ(head[13], "4");
  EXPECT_EQ(head[14], "20250301");
  EXPECT_EQ(head[15], "20250331");
  EXPECT_EQ(head[21], "EUR");
  // The header carries the chart's two digits alone: "SKR03" without its first three letters is
  // "03".
  EXPECT_EQ(head[26], std::string(GetParam().chart).substr(3));
  const std::size_t columns = fieldsOf(rows[1]).size();
  EXPECT_EQ(columns, 125u);
  // The column names stand unquoted, as in DATEV's own files.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 1) continue;
    EXPECT_TRUE(textsQuoted(rows[i])) << "row " << i + 1;
  }

  const auto reg = registerOf(e);
  ASSERT_EQ(reg.size(), 5u);
  // The bookings keep the register's order, so record i stands in row i + 2, after the header and
  // the column names. The messages count rows from one, hence i + 3.
  for (std::size_t i = 0; i < reg.size(); ++i) {
    const auto f = fieldsOf(rows[i + 2]);
    ASSERT_EQ(f.size(), columns) << "row " << i + 3;
    const auto& r = reg[i];
    // Each document of this register has a single rate, so its first VAT entry holds the whole
    // gross amount and one row answers to one record.
    const std::int64_t gross = r.vat.at(0).net + r.vat.at(0).vat;
    EXPECT_EQ(centsOf(f[0]), gross < 0 ? -gross : gross) << "row " << i + 3;
    EXPECT_EQ(f[1], r.kind == IssuedKind::Invoice ? "S" : "H") << "row " << i + 3;
    // The debtor account is 10000 plus the customer number, so customer 2 is booked on 10002.
    EXPECT_EQ(f[6], std::to_string(10000 + r.customer_number)) << "row " << i + 3;
    EXPECT_EQ(f[7], GetParam().accounts.at(r.vat.at(0).percent)) << "row " << i + 3;
    // The document date is day and month without dots or year: "14.03.2025" becomes "1403".
    EXPECT_EQ(f[9], r.date.substr(0, 2) + r.date.substr(3, 2)) << "row " << i + 3;
    EXPECT_EQ(f[10], r.number) << "row " << i + 3;
    EXPECT_EQ(utf8(f[13]).empty(), false);
  }
  std::map<std::string, std::int64_t> want;
  // Turns sums per rate into sums per account. This is a plain assignment, which works because
  // each chart gives the three rates three different accounts.
  for (const auto& [rate, sum] : registerSums(reg, "03.2025")) want[GetParam().accounts.at(rate)] = sum;
  EXPECT_EQ(sumsByAccount(rows), want);
}

INSTANTIATE_TEST_SUITE_P(Charts, DatevExport, ::testing::ValuesIn(kCharts),
                         [](const auto& info) { return std::string(info.param.chart); });

struct CommandCase {
  const char* name;
  const char* conf;
  std::vector<std::string> args;  // after the drive; "OUT" is the file
  int status;
  const char* said;  // on standard output or error
  bool written;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Status 1 stands for an export that cannot be made from the settings or the register, 2 for a
// command line that is wrong in itself. The cases with status 2 have an empty configuration, so
// they also show that the arguments are complained of before the absent adviser number.
const CommandCase kCommands[] = {
    {"no_adviser",
     "datev-mandant = 1\n",
     {"--export-datev", "01.03.2025", "31.03.2025", "--out", "OUT"},
     1,
     "Die Beraternummer fehlt (datev-berater in platform.conf).",
     false},
    {"no_client",
     "datev-berater = 1001\n",
     {"--export-datev", "01.03.2025", "31.03.2025", "--out", "OUT"},
     1,
     "Die Mandantennummer fehlt (datev-mandant in platform.conf).",
     false},
    {"empty_month",
     "datev-berater = 1001\ndatev-mandant = 1\n",
     {"--export-datev", "01.06.2025", "30.06.2025", "--out", "OUT"},
     1,
     "Im Zeitraum 01.06.2025 bis 30.06.2025 gibt es keine Rechnungen zu buchen.",
     false},
    {"empty_month_asked_for",
     "datev-berater = 1001\ndatev-mandant = 1\n",
     {"--export-datev", "01.06.2025", "30.06.2025", "--out", "OUT", "--empty-ok"},
     0,
     "0 Buchungen",
     true},
    {"unknown_rate",
     "datev-berater = 1001\ndatev-mandant = 1\n",
     {"--export-datev", "01.04.2025", "30.04.2025", "--out", "OUT"},
     1,
     "Für den Steuersatz 16 % (25-00020) ist kein Erlöskonto eingetragen: datev-konto-16 = KONTO in platform.conf.",
     false},
    {"unknown_rate_with_account",
     "datev-berater = 1001\ndatev-mandant = 1\ndatev-konto-16 = 8340\n",
     {"--export-datev", "01.04.2025", "30.04.2025", "--out", "OUT"},
     0,
     "2 Buchungen",
     true},
    {"one_date", "", {"--export-datev", "01.03.2025"}, 2, "--export-datev braucht zwei Daten: VON BIS", false},
    {"no_out", "", {"--export-datev", "01.03.2025", "31.03.2025"}, 2, "--export-datev braucht --out DATEI", false},
    {"backwards",
     "",
     {"--export-datev", "31.03.2025", "01.03.2025", "--out", "OUT"},
     2,
     "der Tag BIS liegt vor dem Tag VON",
     false},
    {"no_date",
     "",
     {"--export-datev", "31.02.2025", "01.03.2025", "--out", "OUT"},
     2,
     "--export-datev: TT.MM.JJJJ TT.MM.JJJJ erwartet",
     false},
    {"out_alone", "", {"--out", "OUT"}, 2, "--out und --empty-ok nur mit --export-datev", false},
};

class DatevCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DatevCommand, SaysWhatItDid) {
  const CommandCase& c = GetParam();
  E2E e;
  auto records = marchRegister();
  // April then holds two documents, 25-00008 at 19 % and this one at 16 %. The rate has no account
  // of its own in either chart's defaults, so April is refused until datev-konto-16 is set, and
  // then gives 2 bookings.
  records.push_back(issued("25-00020", "02.04.2025", IssuedKind::Invoice, 4, "Altsatz", 16, 10000));
  appendRecords(e, records);
  writeConf(e, c.conf);
  const std::string file = e.root() + "/out.csv";
  std::vector<std::string> args = {"--drive-c", e.root() + "/C"};
  // The table cannot know the folder of the test, so the word OUT stands for the path until the
  // case is run.
  for (const auto& a : c.args) args.push_back(a == "OUT" ? file : a);
  std::string out;
  EXPECT_EQ(runBinary(args, out), c.status) << out;
  EXPECT_NE(out.find(c.said), std::string::npos) << out;
  // A refusal must leave no file behind, not even an empty one.
  EXPECT_EQ(fs::exists(file), c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, DatevCommand, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// The book of March 2025 of the fixture register, with one open item.
std::string marchBook(E2E& e, const std::string& after) {
  // Sets up the drive and returns the keys without running them. They take three snapshots, in
  // order the menu choice, the period question and the book itself; what the caller adds must lead
  // out of the program again.
  prepare(e);
  appendRecords(e, marchRegister());
  // Matches 25-00003 of the fixture register in date, number, customer 0 and gross amount, so that
  // one invoice of the book has an open item.
  openItem(e, "05.03.2025", 3, 0);
  return "u3{SNAP}1{SNAP}03.2025{RET}{SNAP}" + after;
}

TEST(OutgoingBookScreen, MarchOfTheFixtureRegister) {
  E2E e;
  const std::string keys = marchBook(e, "{ESC}{ESC}q");
  ASSERT_EQ(e.run(keys, "02.04.2025", "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 3u);
  expectFixture("books/fixtures/period_question.txt", e.snaps[0].all() + "\n" + e.snaps[1].all());
  expectFixture("books/fixtures/ausgangsbuch_2025_03.txt", e.snaps[2].all());
  EXPECT_EQ(e.snaps[2].colorAt(1, 4), "e0");
}

// Checks that paper and export agree: the sum lines are read back from the printed list and
// compared with the bookings of the same month and register.
TEST(OutgoingBookScreen, PrintedListsSumsAreTheExports) {
  E2E e;
  const std::string keys = marchBook(e, "d{ESC}{ESC}q");
  ASSERT_EQ(e.run(keys, "02.04.2025", "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
  expectFixture("books/fixtures/ausgangsbuch_2025_03.prn", utf8(e.printer));
  // No chart is named, so the export falls back to SKR03, and the accounts expected below are
  // those of that chart.
  writeConf(e, "datev-berater = 29098\ndatev-mandant = 55003\n");
  std::string out;
  const std::string file = e.root() + "/EXTF.csv";
  ASSERT_EQ(runBinary({"--drive-c", e.root() + "/C", "--export-datev", "01.03.2025", "31.03.2025", "--out", file}, out),
            0)
      << out;
  const auto exported = sumsByAccount(crlfRows(fileBytes(file)));
  const std::map<int, std::string> kAccount = {{19, "8400"}, {7, "8300"}, {0, "8195"}};
  std::map<std::string, std::int64_t> listed;
  // The groups are the rate and then three amounts, of which the last is the gross one; the export
  // books gross amounts, so that is the one to compare. For 19 % it is 1190,00 - 119,00 + 476,00 -
  // 476,00 = 1071,00.
  std::regex sum_line(R"(Summe (\d+) % MwSt +(-?\d+,\d\d) +(-?\d+,\d\d) +(-?\d+,\d\d))");
  // The regex iterators point into this string, so it needs a name and must outlive the loop; a
  // temporary would be gone after the first step.
  const std::string paper = utf8(e.printer);
  for (std::sregex_iterator it(paper.begin(), paper.end(), sum_line), end; it != end; ++it)
    listed[kAccount.at(std::stoi((*it)[1]))] = centsOf((*it)[4]);
  // Tells a sum line that no longer fits the pattern apart from a wrong amount.
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed, exported);
}

TEST(TurnoverChartScreen, YearOfTheFixtureRegister) {
  E2E e;
  prepare(e);
  appendRecords(e, marchRegister());
  ASSERT_EQ(e.run("u4{SNAP}2025{RET}{SNAP}d{ESC}{ESC}q", "02.04.2025", "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  expectFixture("books/fixtures/umsatz_2025.txt", e.snaps[1].all());
  // A colour per quarter: February's bar, March's, April's; the track dark grey.
  EXPECT_EQ(e.snaps[1].colorAt(7, 6), "b0");
  EXPECT_EQ(e.snaps[1].colorAt(7, 7), "b0");
  EXPECT_EQ(e.snaps[1].colorAt(7, 8), "a0");
  EXPECT_EQ(e.snaps[1].colorAt(56, 5), "80");
  expectFixture("books/fixtures/umsatz_2025.prn", utf8(e.printer));
}

// Walks the export screen with no DATEV key configured. The answers must end up in platform.conf,
// and the command line, reading that same file afterwards, must produce the same batch.
TEST(DatevExportScreen, AsksTheMissingKeysAndWritesIntoTheExportFolder) {
  E2E e;
  prepare(e);
  appendRecords(e, marchRegister());
  // The comment and the printer line are there to be kept: the file is later compared as a whole,
  // with the new keys appended after them.
  writeConf(e, "# Einstellungen\nprinter = file:/dev/null\n");
  // After the period come the adviser and client numbers, the second button for SKR04, then RET
  // twice to accept the proposed start of the fiscal year and the proposed folder. The snapshots
  // stand before and after these answers, so index 4 is the folder question and 5 the result.
  const std::string keys =
      "u5{SNAP}1"
      "03.2025{RET}{SNAP}29098{RET}55003{RET}{SNAP}" +
      pickButton(2) + "{SNAP}{RET}{SNAP}{RET}{SNAP}{RET}{ESC}q";
  ASSERT_EQ(e.run(keys, "02.04.2025", "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
  // The folder question names the export folder beside the drive, which lies in the test's own folder.
  ASSERT_EQ(e.snaps.size(), 6u);
  EXPECT_EQ(e.snaps[4].text(2, 5, 9), "Vorgabe: ");
  EXPECT_NE(e.snaps[4].rows[4].find("/export "), std::string::npos) << e.snaps[4].rows[4];
  // The folder question is left out of the fixture because it shows the path of the test's own
  // folder, which is no fixed text.
  expectFixture("books/fixtures/datev_screen.txt",
                e.snaps[0].all() + "\n" + e.snaps[1].all() + "\n" + e.snaps[2].all() + "\n" + e.snaps[3].all());
  EXPECT_NE(e.snaps[5].all().find("Geschrieben: EXTF_Buchungsstapel_20250301_20250331.csv"), std::string::npos);
  EXPECT_NE(e.snaps[5].all().find("mit 6 Buchungen."), std::string::npos);
  EXPECT_EQ(fileBytes(e.root() + "/platform.conf"),
            "# Einstellungen\nprinter = file:/dev/null\ndatev-berater = 29098\ndatev-mandant = 55003\n"
            "datev-kontenrahmen = SKR04\ndatev-wj-beginn = 01.01.\n");
  const std::string written = fileBytes(e.root() + "/export/EXTF_Buchungsstapel_20250301_20250331.csv");
  const auto rows = crlfRows(written);
  // Header, column names and six bookings: the reprint and the documents of February and April are
  // not booked.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(fieldsOf(rows[2])[7], "4400");
  // The same batch as from the command line, but for the creation time.
  std::string out;
  const std::string file = e.root() + "/EXTF.csv";
  ASSERT_EQ(runBinary({"--drive-c", e.root() + "/C", "--date", "02.04.2025", "--time", "09:00:00", "--export-datev",
                       "01.03.2025", "31.03.2025", "--out", file},
                      out),
            0)
      << out;
  // Blanks the 17-digit creation stamp, found by the field 13 before it, so that the rest of both
  // files can be compared byte by byte.
  auto without_time = [](std::string s) { return std::regex_replace(s, std::regex(";13;\\d{17};"), ";13;;"); };
  EXPECT_EQ(without_time(written), without_time(fileBytes(file)));
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST(OutgoingBookScreen, PagesOfSeventeenLines) {
  E2E e;
  prepare(e);
  std::vector<IssuedInvoice> records;
  // The numbers run from 25-00011 to 25-00035. Adding 10 keeps the last part at two digits, so
  // they all have the same width and stand in the same columns.
  for (int i = 1; i <= 25; ++i)
    records.push_back(issued("25-000" + std::to_string(10 + i), "03.03.2025", IssuedKind::Invoice, i,
                             "Kunde " + std::to_string(i), 19, 1000 * i));
  appendRecords(e, records);
  ASSERT_EQ(e.run("u31"
                  "03.2025{RET}{SNAP}{PGDN}{SNAP}{PGDN}{SNAP}{PGUP}{SNAP}{ESC}{ESC}q",
                  "02.04.2025", "09:00:00", eInvoicing(e)),
            0)
      << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 4u);
  // The second page-down is pressed on the last page and must stay there, hence 2 twice, before
  // page-up goes back to 1.
  const int kPage[] = {1, 2, 2, 1};
  for (int i = 0; i < 4; ++i) {
    const Snapshot& s = e.snaps[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.text(2, 23, 13), "Seite " + std::to_string(kPage[i]) + " von 2") << "snapshot " << i + 1;
    // Seventeen invoices fill the first page, 25-00011 to 25-00027, so the second starts with
    // 25-00028. The remaining eight take rows 5 to 12, which is why 25-00035 is looked for in row
    // 12.
    EXPECT_EQ(s.text(12, 5, 8), kPage[i] == 1 ? "25-00011" : "25-00028") << "snapshot " << i + 1;
  }
  // The last page: the last invoices, then the sums of the one rate.
  EXPECT_EQ(e.snaps[1].text(12, 12, 8), "25-00035");
  EXPECT_EQ(e.snaps[1].text(1, 14, 15), "Summe 19 % MwSt");
  EXPECT_EQ(e.snaps[1].text(1, 15, 6), "Gesamt");
}

TEST(DatevExportScreen, TheFolderTypedAndAFileThereKeptUnlessReplaced) {
  E2E e;
  prepare(e);
  appendRecords(e, marchRegister());
  // All four keys are set, so the screen goes from the period straight to the folder question.
  writeConf(e, "datev-berater = 29098\ndatev-mandant = 55003\ndatev-kontenrahmen = SKR03\ndatev-wj-beginn = 01.01.\n");
  // The space in the name checks that a typed path is taken whole.
  const std::string mine = e.root() + "/mein Ordner";
  fs::create_directories(mine);
  const std::string export_keys =
      "u51"
      "03.2025{RET}";
  // A relative folder, then one that is missing (again), then the folder.
  const std::string first = export_keys + "relativ{RET}{SNAP}{RET}" + e.root() + "/fehlt{RET}{SNAP}" + pickButton(1) +
                            mine + "{RET}{SNAP}{RET}{ESC}q";
  ASSERT_EQ(e.run(first, "02.04.2025", "09:00:00", eInvoicing(e)), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_NE(e.snaps[0].all().find("ganzen Pfad angeben"), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find("/fehlt gibt es nicht."), std::string::npos);
  EXPECT_NE(e.snaps[2].all().find("mit 6 Buchungen."), std::string::npos);
  const std::string path = mine + "/EXTF_Buchungsstapel_20250301_20250331.csv";
  const std::string written = fileBytes(path);
  ASSERT_EQ(crlfRows(written).size(), 8u);
  // Refused or unused folders must not appear as a side effect, neither the typed one nor the
  // default export folder.
  EXPECT_FALSE(fs::exists(e.root() + "/fehlt"));
  EXPECT_FALSE(fs::exists(e.root() + "/export"));
  // The next day's export to the same folder asks; NEIN keeps the file.
  ASSERT_EQ(
      e.run(export_keys + mine + "{RET}{SNAP}" + pickButton(2, 2) + "{ESC}q", "03.04.2025", "09:00:00", eInvoicing(e)),
      0)
      << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("Ersetzen?"), std::string::npos) << e.snaps[0].all();
  // The run has a later date, so a rewritten file would differ at least in its creation stamp.
  // Equal bytes mean that it was left alone.
  EXPECT_EQ(fileBytes(path), written);
  ASSERT_EQ(
      e.run(export_keys + mine + "{RET}" + pickButton(1, 2) + "{RET}{ESC}q", "03.04.2025", "09:00:00", eInvoicing(e)),
      0)
      << e.stderr_text;
  // After the other answer the stamp carries the new day, 20250403, followed by nine digits for
  // the time with milliseconds: the file was replaced.
  EXPECT_TRUE(std::regex_search(fileBytes(path), std::regex(";13;20250403\\d{9};"))) << fileBytes(path).substr(0, 80);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// Without --date and --time the file's creation time is the host's.
TEST(DatevCommandClock, CreationTimeIsTheHostsWithoutDate) {
  E2E e;
  appendRecords(e, marchRegister());
  writeConf(e, "datev-berater = 1001\ndatev-mandant = 1\n");
  const std::string file = e.root() + "/out.csv";
  std::string out;
  // Taken before the program starts and compared by day alone, since the time of day moves on
  // while it runs.
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(runBinary({"--drive-c", e.root() + "/C", "--export-datev", "01.03.2025", "31.03.2025", "--out", file}, out),
            0)
      << out;
  const std::string stamp = fieldsOf(crlfRows(fileBytes(file))[0])[5];
  ASSERT_EQ(stamp.size(), 17u);
  std::tm host{};
  ::localtime_r(&before, &host);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &host);
  EXPECT_EQ(stamp.substr(0, 8), day) << stamp;
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// make is a plain function pointer, so the lambdas in the table capture nothing and get the path
// as their argument.
struct OutCase {
  const char* name;
  void (*make)(const std::string& out);  // what stands at the file's place
  const char* said;
};

void PrintTo(const OutCase& c, std::ostream* os) { *os << c.name; }

// The first two places cannot take a file and must be reported; the other two must be replaced.
// Opening a FIFO for writing blocks until someone reads from it, so a program that opened the path
// directly would hang in that case.
const OutCase kOuts[] = {
    {"folder", [](const std::string& out) { fs::create_directories(out); }, "lässt sich nicht schreiben"},
    {"missing_folder", [](const std::string& out) { fs::remove_all(fs::path(out).parent_path()); },
     "lässt sich nicht öffnen"},
    {"fifo", [](const std::string& out) { ::mkfifo(out.c_str(), 0644); }, "DATEV-Export: 6 Buchungen"},
    {"old_file", [](const std::string& out) { std::ofstream(out) << "alt"; }, "DATEV-Export: 6 Buchungen"},
};

class DatevOut : public ::testing::TestWithParam<OutCase> {};

// Whatever stands at --out, the program neither hangs nor writes through it:
// the file is made beside it and renamed into place, or nothing is written.
TEST_P(DatevOut, NeverWritesThroughWhatStandsThere) {
  E2E e;
  appendRecords(e, marchRegister());
  writeConf(e, "datev-berater = 1001\ndatev-mandant = 1\n");
  const std::string out = e.root() + "/aus/EXTF.csv";
  // The folder is made before the case changes it, so that a case alters one thing and one case
  // can remove the folder again.
  fs::create_directories(e.root() + "/aus");
  GetParam().make(out);
  std::string said;
  const int status =
      runBinary({"--drive-c", e.root() + "/C", "--export-datev", "01.03.2025", "31.03.2025", "--out", out}, said);
  EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
  // The message decides what is expected next, and the exit status must agree with it. The
  // refusal's "schreiben" does not contain "geschrieben", so the two cannot be mixed up.
  const bool written = said.find("geschrieben") != std::string::npos;
  EXPECT_EQ(status, written ? 0 : 1);
  if (written) {
    // Reading whole rows back also shows that a regular file has taken the place of the FIFO or of
    // the old content.
    EXPECT_EQ(crlfRows(fileBytes(out)).size(), 8u);
  }
  // With an error code the iterator becomes an end iterator when the folder is gone, as in one of
  // the cases, instead of throwing.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(e.root() + "/aus", ec)) {
    EXPECT_EQ(entry.path().filename().string().find(".orv-tmp"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, DatevOut, ::testing::ValuesIn(kOuts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The book of printed invoices: their open items are the dunning file's, the
// first is cancelled, the credit note and the cancellation say what they are.
TEST(OutgoingBookScreen, PrintedInvoicesAreOpenUntilCancelled) {
  E2E e;
  ASSERT_NO_FATAL_FAILURE(marchOfPrintedInvoices(e));
  ASSERT_EQ(e.run("u31"
                  "03.2025{RET}{SNAP}{ESC}{ESC}q",
                  "02.04.2025", "09:00:00", eInvoicing(e)),
            0)
      << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 1u);
  const auto reg = registerOf(e);
  // The state column is read as nine characters, so shorter words are padded with spaces. The
  // helper adds the cancellation to the register alone, so "storniert" comes from that record
  // naming the first invoice.
  const char* const kState[] = {"storniert", "offen    ", "offen    ", "Gutschr. ", "Storno   "};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(e.snaps[0].text(12, 5 + i, 8), reg[static_cast<std::size_t>(i)].number) << i;
    EXPECT_EQ(e.snaps[0].text(72, 5 + i, 9), kState[i]) << e.snaps[0].all();
  }
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The export's keys are the program's own: a start names none of them as
// unknown, but a misspelt one.
TEST(DatevKeys, KnownToTheStart) {
  E2E e;
  writeConf(e,
            "datev-berater = 29098\ndatev-mandant = 55003\ndatev-kontenrahmen = SKR04\ndatev-wj-beginn = 01.07.\n"
            "datev-konto-16 = 4340\ndatev-konto-5 = 4310\ndatev-konto-x = 1\n");
  ASSERT_EQ(e.run("q"), 0) << e.stderr_text;
  EXPECT_EQ(e.stderr_text.find("\"datev-berater\""), std::string::npos) << e.stderr_text;
  EXPECT_EQ(e.stderr_text.find("\"datev-konto-16\""), std::string::npos) << e.stderr_text;
  EXPECT_NE(e.stderr_text.find("unbekannte Einstellung \"datev-konto-x\""), std::string::npos) << e.stderr_text;
  // One line in all: besides the misspelt key no other setting is complained of, including those
  // not looked for by name above. Keys for accounts are known by their form, a number after
  // datev-konto-, so 16 and 5 pass and x does not.
  EXPECT_EQ(std::count(e.stderr_text.begin(), e.stderr_text.end(), '\n'), 1) << e.stderr_text;
}

}  // namespace
}  // namespace orv::test
