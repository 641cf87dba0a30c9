/*
 * Checks how the e-invoice data of customers is read from and written to a text file of semicolon
 * lines, held here as a byte string. One table feeds the reader of a single line, another the
 * rewriting of a whole file; between them a test looks customers up by number. A line that cannot
 * be read counts as damaged: the lookup reports its place and skips it, while rewriting keeps its
 * bytes.
 */
#include "flow/customer_einvoice_data.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct LineCase {
  const char* name;
  std::string line;
  bool sound;
  std::int64_t number;
  CustomerEInvoiceData data;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

const CustomerEInvoiceData kXRechnung{"04011000-1234512345-06", "a@b.de", EInvoiceFormat::XRechnung, "AT", "ATU1"};

// A sound line has six fields, so five semicolons. An empty format reads as Zugferd, an empty
// country stays empty, and small letters are accepted in both, "at" becoming "AT". 2147483648 is
// one more than a signed 32-bit number holds. The line with a NUL byte gives its length, 9, since
// the literal would otherwise end at that byte.
const LineCase kLines[] = {
    {"AllFields", "17;04011000-1234512345-06;a@b.de;XRECHNUNG;AT;ATU1", true, 17, kXRechnung},
    {"FormatAndCountryInAnyCase", "17;04011000-1234512345-06;a@b.de;xRechnung;at;ATU1", true, 17, kXRechnung},
    {"EmptyFieldsAreZugferdAndDe", "5;;;;;", true, 5, {}},
    {"ZugferdNamed", "5;Auftrag 9;;ZUGFERD;;", true, 5, {"Auftrag 9", "", EInvoiceFormat::Zugferd, "", ""}},
    {"Utf8Kept", "5;Bestellung Müller;;;;", true, 5, {"Bestellung Müller", "", EInvoiceFormat::Zugferd, "", ""}},
    {"FiveFields", "5;;;;", false, 0, {}},
    {"SevenFields", "5;;;;;;", false, 0, {}},
    {"NumberZero", "0;;;;;", false, 0, {}},
    {"NumberNotDigits", " 5;;;;;", false, 0, {}},
    {"NumberBeyondTheFile", "2147483648;;;;;", false, 0, {}},
    {"UnknownFormat", "5;;;PDF;;", false, 0, {}},
    {"CountryOfThreeLetters", "5;;;;DEU;", false, 0, {}},
    {"CountryWithADigit", "5;;;;D1;", false, 0, {}},
    {"NotUtf8", "5;M\xFCller;;;;", false, 0, {}},
    {"ControlCharacter", std::string("5;a\x01;;;;"), false, 0, {}},
    {"NulByte", std::string("5;a\0b;;;;", 9), false, 0, {}},
    {"Overlong", "5;" + std::string(kCustomerEInvoiceLineMax, 'x') + ";;;;", false, 0, {}},
};

class CustomerEInvoiceLine : public testing::TestWithParam<LineCase> {};

TEST_P(CustomerEInvoiceLine, IsReadOrCountsAsDamaged) {
  const LineCase& c = GetParam();
  std::int64_t number = -1;
  // Filled beforehand so that a field the parser leaves untouched shows up against the empty
  // fields of the table.
  CustomerEInvoiceData data{"x", "x", EInvoiceFormat::XRechnung, "x", "x"};
  ASSERT_EQ(parseCustomerEInvoiceLine(c.line, number, data), c.sound);
  if (!c.sound) return;
  EXPECT_EQ(number, c.number);
  EXPECT_EQ(data, c.data);
  std::int64_t again = 0;
  CustomerEInvoiceData back;
  ASSERT_TRUE(parseCustomerEInvoiceLine(customerEInvoiceLine(number, data), again, back));
  EXPECT_EQ(again, number);
  EXPECT_EQ(back, data);
}

INSTANTIATE_TEST_SUITE_P(Table, CustomerEInvoiceLine, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CustomerEInvoiceFile, TheFirstSoundLineOfANumberAndTheDamagedOnesNamed) {
  const std::string bytes =
      "\xEF\xBB\xBF"
      "3;a;;;;\r\n\x01\x02\r\n4;;;;\n\r\n3;b;;;;\r\n9;;;XRECHNUNG;;";
  std::vector<long> damaged;
  EXPECT_EQ(customerEInvoiceDataIn(bytes, 3, &damaged).buyer_reference, "a");
  EXPECT_EQ(damaged, (std::vector<long>{2, 3}));
  EXPECT_EQ(customerEInvoiceDataIn(bytes, 9).format, EInvoiceFormat::XRechnung);
  EXPECT_EQ(customerEInvoiceDataIn(bytes, 4), CustomerEInvoiceData{});
  EXPECT_EQ(customerEInvoiceDataIn("", 4), CustomerEInvoiceData{});
}

struct RewriteCase {
  const char* name;
  std::string before;
  std::int64_t number;
  CustomerEInvoiceData data;
  std::string after;
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

// The new line takes the place of the number's first line, and later ones of that number go. In
// the last case dropping the empty line brings the damaged one to the front; a mark is put before
// it, since otherwise its own three bytes would be read as the mark and the rest as a sound line.
const RewriteCase kRewrites[] = {
    {"IntoNoFile", "", 7, {"R", "", EInvoiceFormat::Zugferd, "", ""}, "7;R;;ZUGFERD;;\r\n"},
    {"InPlaceOfItsLine", "1;a;;;;\r\n7;old;;;;\r\n9;c;;;;\r\n", 7, kXRechnung,
     "1;a;;;;\r\n7;04011000-1234512345-06;a@b.de;XRECHNUNG;AT;ATU1\r\n9;c;;;;\r\n"},
    {"AddedAtTheEndAfterALastLineWithoutItsEnd",
     "1;a;;;;",
     2,
     {"b", "", EInvoiceFormat::Zugferd, "", ""},
     "1;a;;;;\r\n2;b;;ZUGFERD;;\r\n"},
    {"DamagedLinesKeptDoublesTakenOut",
     "7;x;;;;\r\n\xFF\xFE;;\r\n7;y;;;;\n",
     7,
     {"z", "", EInvoiceFormat::Zugferd, "", ""},
     "7;z;;ZUGFERD;;\r\n\xFF\xFE;;\r\n"},
    {"EmptyDataRemovesTheLine", "1;a;;;;\r\n7;x;;;;\r\n", 7, {}, "1;a;;;;\r\n"},
    {"EmptyLinesDropped", "\r\n1;a;;;;\r\n\r\n", 2, {}, "1;a;;;;\r\n"},
    {"AByteOrderMarkKept",
     "\xEF\xBB\xBF"
     "1;a;;;;\r\n",
     1,
     {},
     "\xEF\xBB\xBF"},
    // A damaged line beginning with a mark's bytes stays damaged when it comes first.
    {"NoMarkMadeOfADamagedLine",
     "\r\n\xEF\xBB\xBF"
     "1;;;;;\r\n",
     2,
     {},
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "1;;;;;\r\n"},
};

class CustomerEInvoiceRewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(CustomerEInvoiceRewrite, ChangesOnlyThatCustomersLine) {
  const RewriteCase& c = GetParam();
  EXPECT_EQ(withCustomerEInvoiceData(c.before, c.number, c.data), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, CustomerEInvoiceRewrite, testing::ValuesIn(kRewrites),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test
