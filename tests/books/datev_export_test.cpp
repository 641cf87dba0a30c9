// The DATEV booking batch of register values: the header's fields in DATEV's
// order, the column-name row, one row per document and rate, Windows-1252,
// and the refusals.
#include "books/datev_export.h"

#include <gtest/gtest.h>

#include "books_test_data.h"

namespace orv::test {
namespace {

// The fields of a row: ";" between them, a quoted field's quotes taken off
// (a doubled quote is one).
std::vector<std::string> fieldsOf(const std::string& row) {
  // Starting with one empty field makes the count one more than the separators, so empty fields at
  // the end of a row are counted too; the checks for 31 and 125 fields need that.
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

// A last row without CR LF is kept but marked, so it fails a comparison instead of passing
// unnoticed.
std::vector<std::string> rowsOf(const std::string& file) {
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

// Valid settings with the two numbers that have no default. The start of the fiscal year and the
// accounts stay as the type sets them, so a test changes just what it is about.
DatevSettings adviser(const char* chart = "SKR03") {
  DatevSettings s;
  s.berater = "29098";
  s.mandant = "55003";
  s.kontenrahmen = chart;
  return s;
}

// Appears in the header as 20250402093005000: date, time and three digits of milliseconds.
const CivilTime kCreated{2025, 4, 2, 9, 30, 5};

// Runs both steps, the batch and then its text, with the same period and settings, as the two must
// agree. The refusal is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::string marchFile(const DatevSettings& s, int& replaced) {
  const DatevBatch batch = datevBatch(marchRegister(), monthPeriod(2025, 3), s, false);
  EXPECT_EQ(batch.refusal, "");
  return datevFile(batch, monthPeriod(2025, 3), s, kCreated, replaced);
}

TEST(DatevFile, HeaderHasDatevsFieldsInOrder) {
  int replaced = 0;
  const auto rows = rowsOf(marchFile(adviser("SKR04"), replaced));
  ASSERT_GE(rows.size(), 2u);
  // The header is compared as a whole, empty fields included, because the reader knows a field by
  // its position: one field too many or too few would shift all that follow.
  const std::vector<std::string> expected = {"EXTF",
                                             "700",
                                             "21",
                                             "Buchungsstapel",
                                             "13",
                                             "20250402093005000",
                                             "",
                                             "RE",
                                             "ORVANTIKUS PC",
                                             "",
                                             "29098",
                                             "55003",
                                             "20250101",
                                             "4",
                                             "20250301",
                                             "20250331",
                                             "Rechnungen 01.03.25-31.03.25",
                                             "",
                                             "1",
                                             "0",
                                             "0",
                                             "EUR",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "04",
                                             "",
                                             "",
                                             "",
                                             ""};
  EXPECT_EQ(fieldsOf(rows[0]), expected);
  // fieldsOf() takes the quotes off, so the raw start of the row is checked as well: texts are
  // quoted, numbers are not.
  EXPECT_EQ(rows[0].substr(0, 34), "\"EXTF\";700;21;\"Buchungsstapel\";13;");
}

TEST(DatevFile, ColumnRowIsDatevsAndEveryRowHasItsFields) {
  int replaced = 0;
  const std::string file = marchFile(adviser(), replaced);
  const auto rows = rowsOf(file);
  const auto& names = datevColumnNames();
  // Stops before the names are taken by index, up to the last at 124.
  ASSERT_EQ(names.size(), 125u);
  EXPECT_EQ(names[0], "Umsatz (ohne Soll/Haben-Kz)");
  EXPECT_EQ(names[6], "Konto");
  EXPECT_EQ(names[7], "Gegenkonto (ohne BU-Schlüssel)");
  EXPECT_EQ(names[9], "Belegdatum");
  EXPECT_EQ(names[10], "Belegfeld 1");
  EXPECT_EQ(names[13], "Buchungstext");
  EXPECT_EQ(names[124], "Abw. Skontokonto");
  // The column row in Windows-1252: "ü" of "Schlüssel" is byte FC.
  EXPECT_NE(rows[1].find("Gegenkonto (ohne BU-Schl\xFC"
                         "ssel)"),
            std::string::npos);
  // Starts at the column row, so names and bookings are held to the same width; the header has its
  // own length.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(fieldsOf(rows[i]).size(), 125u) << "row " << i + 1;
}

// The texts are Windows-1252 bytes. A literal is split after \xE4 when a letter such as c follows,
// because the compiler would otherwise read that letter as one more hex digit.
struct RowCase {
  const char* chart;
  std::vector<std::vector<std::string>> rows;  // amount, S/H, debtor, revenue account, TTMM, number, text
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.chart; }

// Gross amounts: 1000,00 + 19 % = 1190,00; 200,00 + 7 % = 214,00; 300,00 at 0 %;
// the credit note 100,00 + 19 % and the cancellation of 400,00 + 19 % on the credit side.
const RowCase kRowCases[] = {
    {"SKR03",
     {{"1190,00", "S", "10007", "8400", "0303", "25-00002",
       "B\xE4"
       "ckerei M\xFCller"},
      {"214,00", "S", "10000", "8300", "0503", "25-00003",
       "Zeitung S\xFC"
       "d"},
      {"300,00", "S", "10012", "8195", "1003", "25-00004", "Verein f\xFCr \xC4rzte e.V."},
      {"119,00", "H", "10007", "8400", "1403", "25-00005",
       "B\xE4"
       "ckerei M\xFCller"},
      {"476,00", "S", "10009", "8400", "2003", "25-00006", "Storno AG"},
      {"476,00", "H", "10009", "8400", "2103", "25-00007", "Storno AG"}}},
    {"SKR04",
     {{"1190,00", "S", "10007", "4400", "0303", "25-00002",
       "B\xE4"
       "ckerei M\xFCller"},
      {"214,00", "S", "10000", "4300", "0503", "25-00003",
       "Zeitung S\xFC"
       "d"},
      {"300,00", "S", "10012", "4185", "1003", "25-00004", "Verein f\xFCr \xC4rzte e.V."},
      {"119,00", "H", "10007", "4400", "1403", "25-00005",
       "B\xE4"
       "ckerei M\xFCller"},
      {"476,00", "S", "10009", "4400", "2003", "25-00006", "Storno AG"},
      {"476,00", "H", "10009", "4400", "2103", "25-00007", "Storno AG"}}},
};

class DatevRows : public ::testing::TestWithParam<RowCase> {};

// The rows after the header and the column names must be the expected ones in the register's
// order, with nothing in between: the reprint of 25-00002 and the neighbouring months would show
// up as extra rows.
TEST_P(DatevRows, OnePerDocumentAndRate) {
  int replaced = 0;
  const auto rows = rowsOf(marchFile(adviser(GetParam().chart), replaced));
  ASSERT_EQ(rows.size(), 2 + GetParam().rows.size());
  for (std::size_t i = 0; i < GetParam().rows.size(); ++i) {
    const auto f = fieldsOf(rows[i + 2]);
    const auto& want = GetParam().rows[i];
    // Picks the seven fields in the order RowCase lists them; the others are not compared.
    EXPECT_EQ((std::vector<std::string>{f[0], f[1], f[6], f[7], f[9], f[10], f[13]}), want) << "row " << i + 3;
  }
  // The umlauts in the names exist in Windows-1252, so no character had to be replaced.
  EXPECT_EQ(replaced, 0);
}

INSTANTIATE_TEST_SUITE_P(Charts, DatevRows, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.chart); });

TEST(DatevBatch, SumsPerRateAreTheRegisters) {
  const auto reg = marchRegister();
  const DatevBatch batch = datevBatch(reg, monthPeriod(2025, 3), adviser(), false);
  std::map<int, std::int64_t> want;
  for (const auto& r : reg) {
    if (r.copy || r.date.substr(3) != "03.2025") continue;
    for (const auto& v : r.vat) {
      const std::int64_t g = v.net + v.vat;
      // Credit note and cancellation both lower the sum although one is stored negative and the
      // other positive, hence the magnitude with a minus in front.
      want[v.percent] += r.kind == IssuedKind::Invoice ? g : -(g < 0 ? -g : g);
    }
  }
  EXPECT_EQ(batch.sums, want);
  // The same sum by hand: 1190,00 less the credit note of 119,00. The invoice of 476,00 and its
  // cancellation add up to nothing.
  EXPECT_EQ(batch.sums.at(19), 119000 - 11900);
}

TEST(DatevFile, TextsAreWindows1252AndCut) {
  std::vector<IssuedInvoice> reg = {
      issued("25-00010", "03.03.2025", IssuedKind::Invoice, 1, "Łódź \"Kraków\" " + std::string(60, 'x'), 19, 1000)};
  int replaced = 0;
  const DatevBatch batch = datevBatch(reg, monthPeriod(2025, 3), adviser(), false);
  const auto rows = rowsOf(datevFile(batch, monthPeriod(2025, 3), adviser(), kCreated, replaced));
  ASSERT_EQ(rows.size(), 3u);
  const std::string text = fieldsOf(rows[2])[13];
  // Counted after the quotes are undone: the doubling needed for the file does not use up room in
  // the text.
  EXPECT_EQ(text.size(), 60u);
  EXPECT_EQ(text.substr(0, 15),
            "?\xF3"
            "d? \"Krak\xF3w\" x");
  // Two characters have no place in Windows-1252, the first and the fourth; "ó" has one, F3, and
  // is kept.
  EXPECT_EQ(replaced, 2);
  // The raw row shows what fieldsOf() hides: quotes inside the text are doubled, so they do not
  // end the field.
  EXPECT_NE(rows[2].find("\"?\xF3"
                         "d? \"\"Krak\xF3w\"\" x"),
            std::string::npos);
}

TEST(DatevWindows1252, HasItsOwnSigns) {
  int replaced = 0;
  // The euro sign, the low and high quotes and the dash lie between 80 and 9F, where Windows-1252
  // has signs and Latin-1 has control codes. A plain Latin-1 conversion would fail on them.
  EXPECT_EQ(windows1252("ä € „x“ – ß ÿ", replaced), "\xE4 \x80 \x84x\x93 \x96 \xDF \xFF");
  EXPECT_EQ(replaced, 0);
  // One question mark per character, not per byte: the two take two and three bytes in UTF-8.
  EXPECT_EQ(windows1252("\u0100\u2603", replaced), "??");
  EXPECT_EQ(replaced, 2);
}

// The last argument allows a batch without bookings. If it is false, the flag tells an empty
// period apart from the other refusals, so a caller need not compare the text.
TEST(DatevBatch, EmptyPeriodOnlyWhenAsked) {
  const DatevBatch refused = datevBatch(marchRegister(), monthPeriod(2025, 6), adviser(), false);
  EXPECT_TRUE(refused.nothing);
  EXPECT_EQ(refused.refusal, "Im Zeitraum 01.06.2025 bis 30.06.2025 gibt es keine Rechnungen zu buchen.");
  const DatevBatch empty = datevBatch(marchRegister(), monthPeriod(2025, 6), adviser(), true);
  EXPECT_EQ(empty.refusal, "");
  int replaced = 0;
  // An empty batch is still a whole file with its header and column names.
  EXPECT_EQ(rowsOf(datevFile(empty, monthPeriod(2025, 6), adviser(), kCreated, replaced)).size(), 2u);
}

struct RefusalCase {
  const char* name;
  void (*change)(DatevSettings&);
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Each case spoils one setting of an otherwise valid set, so the reason can come from that setting
// alone. In the case of the crossed year, 15.03. falls inside March: the month would belong to two
// fiscal years.
const RefusalCase kRefusals[] = {
    {"no_adviser", [](DatevSettings& s) { s.berater.clear(); },
     "Die Beraternummer fehlt (datev-berater in platform.conf)."},
    {"adviser_too_small", [](DatevSettings& s) { s.berater = "999"; },
     "Die Beraternummer \"999\" ist keine Zahl von 1001 bis 9999999 (datev-berater)."},
    {"no_client", [](DatevSettings& s) { s.mandant.clear(); },
     "Die Mandantennummer fehlt (datev-mandant in platform.conf)."},
    {"client_letters", [](DatevSettings& s) { s.mandant = "55x"; },
     "Die Mandantennummer \"55x\" ist keine Zahl von 1 bis 99999 (datev-mandant)."},
    {"chart", [](DatevSettings& s) { s.kontenrahmen = "SKR49"; },
     "Der Kontenrahmen \"SKR49\" ist weder SKR03 noch SKR04 (datev-kontenrahmen)."},
    {"fiscal_start", [](DatevSettings& s) { s.wj_beginn = "31.02."; },
     "Der Beginn des Wirtschaftsjahres \"31.02.\" ist kein Tag TT.MM. (datev-wj-beginn)."},
    {"fiscal_year_crossed", [](DatevSettings& s) { s.wj_beginn = "15.03."; },
     "Der Zeitraum 01.03.2025 bis 31.03.2025 reicht über ein Wirtschaftsjahr hinaus (Beginn 15.03.)."},
    {"account_digits", [](DatevSettings& s) { s.accounts[19] = "840"; },
     "Das Erlöskonto \"840\" für 19 % hat nicht vier Ziffern (datev-konto-19)."},
};

class DatevRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DatevRefusal, SaysWhy) {
  DatevSettings s = adviser();
  GetParam().change(s);
  const DatevBatch batch = datevBatch(marchRegister(), monthPeriod(2025, 3), s, false);
  EXPECT_EQ(batch.refusal, GetParam().reason);
  // A refused batch carries no bookings, so nothing half done can be written by mistake.
  EXPECT_TRUE(batch.bookings.empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, DatevRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DatevBatch, UnknownRateNeedsItsAccount) {
  auto reg = marchRegister();
  // Placed last in the register and inside March, so the other documents can be booked and the
  // refusal must come from this rate.
  reg.push_back(issued("25-00011", "30.03.2025", IssuedKind::Invoice, 4, "Altsatz", 16, 10000));
  DatevSettings s = adviser();
  const DatevBatch refused = datevBatch(reg, monthPeriod(2025, 3), s, false);
  EXPECT_EQ(refused.missing_rate, 16);
  EXPECT_EQ(refused.refusal,
            "Für den Steuersatz 16 % (25-00011) ist kein Erlöskonto eingetragen: datev-konto-16 = KONTO in "
            "platform.conf.");
  // The new settings replace the earlier ones completely. They add an account for 16 % and
  // override the built-in one for 7 %, while 19 % keeps the 8400 of the default chart.
  s = datevSettingsFrom(
      {{"datev-berater", "29098"}, {"datev-mandant", "55003"}, {"datev-konto-16", "8340"}, {"datev-konto-7", "8310"}});
  const DatevBatch batch = datevBatch(reg, monthPeriod(2025, 3), s, false);
  ASSERT_EQ(batch.refusal, "");
  // Bookings follow the register: the appended invoice is the last, 25-00003 at 7 % is at index 1
  // and 25-00002 at 19 % at index 0.
  EXPECT_EQ(batch.bookings.back().revenue_account, "8340");
  EXPECT_EQ(batch.bookings[1].revenue_account, "8310");
  EXPECT_EQ(batch.bookings[0].revenue_account, "8400");
}

TEST(DatevSettings, ReadFromPlatformKeys) {
  const DatevSettings s = datevSettingsFrom({{"datev-berater", "1001"},
                                             {"datev-mandant", "1"},
                                             {"datev-kontenrahmen", "SKR04"},
                                             {"datev-wj-beginn", "01.07."},
                                             {"datev-konto-x", "1234"},
                                             {"printer", "lp"}});
  EXPECT_EQ(s.berater, "1001");
  EXPECT_EQ(s.kontenrahmen, "SKR04");
  EXPECT_EQ(s.wj_beginn, "01.07.");
  // A key whose ending is no rate adds no account, and keys of other parts of the program are
  // passed over; neither makes the settings invalid.
  EXPECT_TRUE(s.accounts.empty());
  EXPECT_EQ(datevSettingsProblem(s), "");
  // A fiscal year from July: March belongs to the one begun the July before.
  const DatevBatch batch = datevBatch(marchRegister(), monthPeriod(2025, 3), s, false);
  int replaced = 0;
  // Field 12 is the start of the fiscal year. March 2025 comes before 1 July 2025, so the year
  // goes back by one to 20240701.
  EXPECT_EQ(fieldsOf(rowsOf(datevFile(batch, monthPeriod(2025, 3), s, kCreated, replaced))[0])[12], "20240701");
  EXPECT_EQ(datevSettingsFrom({}).kontenrahmen, "SKR03");
  // The chart may be written in small letters and is stored in capitals, so later comparisons need
  // one spelling.
  EXPECT_EQ(datevSettingsFrom({{"datev-kontenrahmen", "skr04"}}).kontenrahmen, "SKR04");
}

TEST(DatevFile, NameNamesThePeriod) {
  EXPECT_EQ(datevFileName(monthPeriod(2025, 3)), "EXTF_Buchungsstapel_20250301_20250331.csv");
}

}  // namespace
}  // namespace orv::test
