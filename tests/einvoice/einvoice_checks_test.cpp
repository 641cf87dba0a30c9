// The checks of a received e-invoice on invoices made here term by term: a
// sound one has no finding, each change the finding of its rule; the numbers
// as written in the XML, and as German text.
#include "einvoice/einvoice_checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "einvoice/received_text.h"

namespace orv::test {
namespace {

// Overwrites the first term with this id, or appends one if there is none, so the cases below use
// it both to alter a term and to add one such as BT-136.
void set(Terms& terms, const std::string& id, const std::string& value) {
  for (auto& t : terms)
    if (t.id == id) {
      t.value = value;
      return;
    }
  terms.push_back({id, value});
}

// Removes every term with this id; an id that does not occur changes nothing.
void drop(Terms& terms, const std::string& id) {
  std::erase_if(terms, [&](const BusinessTerm& t) { return t.id == id; });
}

// Two lines at 19 %, one at 7 %, a document allowance at 19 %.
ReceivedInvoice soundInvoice() {
  ReceivedInvoice inv;
  // The VAT, grand total and amount due listed here are replaced by the set calls further down.
  // What the tests see is 310.00 - 10.00 = 300.00 net, 45.00 VAT, 345.00 in total and, less 2.00
  // prepaid, 343.00 due. A case that changes one of these has to keep the others in step or expect
  // their findings too.
  inv.document = {{"BT-1", "R-1"},
                  {"BT-2", "2027-01-02"},
                  {"BT-3", "380"},
                  {"BT-5", "EUR"},
                  {"BT-24", "urn:cen.eu:en16931:2017"},
                  {"BT-27", "Lieferant GmbH"},
                  {"BT-35", "Weg 1"},
                  {"BT-40", "DE"},
                  {"BT-44", "Kunde KG"},
                  {"BT-50", "Gasse 2"},
                  {"BT-55", "DE"},
                  {"BT-106", "310.00"},
                  {"BT-107", "10.00"},
                  {"BT-109", "300.00"},
                  {"BT-110", "52.00"},
                  {"BT-112", "352.00"},
                  {"BT-113", "2.00"},
                  {"BT-115", "350.00"}};
  // Quantity 1 with the price equal to the amount, so each line agrees with itself; the category
  // is S throughout.
  auto line = [](const char* id, const char* amount, const char* rate) {
    return Terms{{"BT-126", id},     {"BT-129", "1"}, {"BT-130", "C62"}, {"BT-131", amount},
                 {"BT-146", amount}, {"BT-151", "S"}, {"BT-152", rate},  {"BT-153", "Ware"}};
  };
  inv.lines = {line("1", "150.00", "19"), line("2", "60.00", "19"), line("3", "100", "7")};
  inv.allowances = {{{"BT-92", "10.00"}, {"BT-95", "S"}, {"BT-96", "19"}, {"BT-97", "Rabatt"}}};
  // One entry for each rate: 150.00 + 60.00 - 10.00 = 200.00 at 19 % gives 38.00, and 100.00 at 7
  // % gives 7.00, together the 45.00 of BT-110.
  inv.vat = {{{"BT-116", "200.00"}, {"BT-117", "38.00"}, {"BT-118", "S"}, {"BT-119", "19"}},
             {{"BT-116", "100.00"}, {"BT-117", "7.00"}, {"BT-118", "S"}, {"BT-119", "7"}}};
  set(inv.document, "BT-110", "45.00");
  set(inv.document, "BT-112", "345.00");
  set(inv.document, "BT-115", "343.00");
  set(inv.document, "BT-31", "DE123456789");
  set(inv.document, "BT-20", "Zahlbar binnen 14 Tagen");
  return inv;
}

// Keeps the order and any repetition of the findings, so a comparison with this list also pins the
// order in which the checks report.
std::vector<std::string> rules(const ReceivedInvoice& inv) {
  std::vector<std::string> out;
  for (const auto& f : checkReceivedInvoice(inv)) out.push_back(f.rule);
  return out;
}

TEST(ReceivedChecks, ASoundInvoiceHasNoFinding) { EXPECT_TRUE(checkReceivedInvoice(soundInvoice()).empty()); }

// One edit of the sound invoice and the complete list of rules it must break, in the order
// reported.
struct Change {
  const char* name;
  std::function<void(ReceivedInvoice&)> change;
  std::vector<std::string> rules;
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ReceivedChecksChange : public ::testing::TestWithParam<Change> {};

TEST_P(ReceivedChecksChange, GivesTheFindingsOfItsRules) {
  ReceivedInvoice inv = soundInvoice();
  GetParam().change(inv);
  // The whole list is compared, so a side effect on another rule fails the case. That is why some
  // changes adjust several amounts: VatAmountTwoCents carries its 0.02 through to the amount due,
  // leaving only the tax of the 19 % entry wrong.
  EXPECT_EQ(rules(inv), GetParam().rules);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceivedChecksChange,
    ::testing::Values(
        Change{"NoNumber", [](ReceivedInvoice& i) { drop(i.document, "BT-1"); }, {"BR-02"}},
        Change{"NoGuideline", [](ReceivedInvoice& i) { drop(i.document, "BT-24"); }, {"BR-01"}},
        Change{"NoSellerAddress",
               [](ReceivedInvoice& i) {
                 // These are the only two address terms the sound seller has, so both the address
                 // (BR-08) and its country (BR-09) are then lacking.
                 drop(i.document, "BT-35");
                 drop(i.document, "BT-40");
               },
               {"BR-08", "BR-09"}},
        Change{"NoLines",
               [](ReceivedInvoice& i) {
                 // The totals are set to 0 and not dropped, so that they still agree with an
                 // invoice without lines and no sum rule joins in.
                 i.lines.clear();
                 set(i.document, "BT-106", "0");
                 set(i.document, "BT-107", "0");
                 // An allowance left here would add up to 10.00 against a BT-107 of 0.
                 i.allowances.clear();
                 set(i.document, "BT-109", "0");
                 set(i.document, "BT-110", "0");
                 set(i.document, "BT-112", "0");
                 set(i.document, "BT-113", "0");
                 set(i.document, "BT-115", "0");
                 // A breakdown left here would give 45.00 against a BT-110 of 0; without one,
                 // BR-CO-18 is reported for the missing breakdown.
                 i.vat.clear();
               },
               {"BR-16", "BR-CO-18"}},
        Change{"LineAmountOneCent",
               [](ReceivedInvoice& i) { set(i.lines[1], "BT-131", "60.01"); },
               {"BR-CO-10", "BR-S-08"}},
        Change{"AllowanceSumMissing", [](ReceivedInvoice& i) { drop(i.document, "BT-107"); }, {"BR-CO-11", "BR-CO-13"}},
        Change{"TotalWithoutVatOneCent",
               [](ReceivedInvoice& i) { set(i.document, "BT-109", "300.01"); },
               {"BR-CO-13", "BR-CO-15"}},
        Change{"VatTotalOneCent",
               [](ReceivedInvoice& i) { set(i.document, "BT-110", "45.01"); },
               {"BR-CO-14", "BR-CO-15"}},
        Change{"GrandTotalOneCent",
               [](ReceivedInvoice& i) { set(i.document, "BT-112", "345.01"); },
               {"BR-CO-15", "BR-CO-16"}},
        Change{"AmountDueOneCent", [](ReceivedInvoice& i) { set(i.document, "BT-115", "342.99"); }, {"BR-CO-16"}},
        Change{"VatAmountTwoCents",
               [](ReceivedInvoice& i) {
                 set(i.vat[0], "BT-117", "38.02");
                 set(i.document, "BT-110", "45.02");
                 set(i.document, "BT-112", "345.02");
                 set(i.document, "BT-115", "343.02");
               },
               {"BR-S-09"}},
        Change{"ExemptWithTaxAndNoReason",
               [](ReceivedInvoice& i) {
                 set(i.lines[2], "BT-151", "E");
                 set(i.lines[2], "BT-152", "0");
                 // The 7.00 stays although the rate is 0, so the VAT total of 45.00 still adds up.
                 // What remains is tax on an exempt amount (BR-E-09) and the absent exemption
                 // reason (BR-E-10).
                 i.vat[1] = {{"BT-116", "100.00"}, {"BT-117", "7.00"}, {"BT-118", "E"}, {"BT-119", "0"}};
               },
               {"BR-E-09", "BR-E-10"}},
        Change{"CategoryMissingInTheBreakdown",
               [](ReceivedInvoice& i) {
                 set(i.lines[2], "BT-151", "Z");
                 set(i.lines[2], "BT-152", "0");
               },
               {"BR-S-08", "BR-Z-01"}},
        Change{"LineWithoutCategory", [](ReceivedInvoice& i) { drop(i.lines[2], "BT-151"); }, {"BR-CO-4", "BR-S-08"}},
        Change{"NoSellerIdentifier", [](ReceivedInvoice& i) { drop(i.document, "BT-31"); }, {"BR-CO-26"}},
        Change{"NoDueDateNorTerms", [](ReceivedInvoice& i) { drop(i.document, "BT-20"); }, {"BR-CO-25"}},
        Change{"PeriodEndsBeforeItBegins",
               [](ReceivedInvoice& i) {
                 set(i.document, "BT-73", "2027-01-31");
                 set(i.document, "BT-74", "2027-01-01");
               },
               {"BR-29"}},
        Change{"LinePeriodEndsBeforeItBegins",
               [](ReceivedInvoice& i) {
                 set(i.lines[0], "BT-134", "2027-01-31");
                 set(i.lines[0], "BT-135", "2026-12-31");
               },
               {"BR-30"}},
        Change{"LineAllowanceWithoutReason", [](ReceivedInvoice& i) { set(i.lines[0], "BT-136", "5.00"); }, {"BR-42"}},
        Change{"CreditTransferWithoutAccount", [](ReceivedInvoice& i) { set(i.document, "BT-81", "58"); }, {"BR-61"}},
        Change{"CurrencyInSmallLetters", [](ReceivedInvoice& i) { set(i.document, "BT-5", "eur"); }, {"BR-CL-04"}},
        Change{"UnknownCategory", [](ReceivedInvoice& i) { set(i.vat[1], "BT-118", "X"); }, {"BR-CL-17", "BR-S-01"}},
        Change{"AmountNoNumber",
               [](ReceivedInvoice& i) { set(i.document, "BT-113", "2,00"); },
               {"FORMAT-ZAHL", "BR-CO-16"}},
        Change{"DateUnreadable",
               [](ReceivedInvoice& i) {
                 // Unreadable dates are held in a list beside the terms. BT-2 keeps its good value
                 // in the document, so the finding comes from this entry alone; February has no
                 // 30th day.
                 i.unreadable.push_back({"BT-2", "2027-02-30"});
               },
               {"FORMAT-DATUM"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceivedChecks, NamesTheAmountsOfASumInGerman) {
  ReceivedInvoice inv = soundInvoice();
  set(inv.lines[0], "BT-131", "1150.00");
  set(inv.lines[0], "BT-146", "1150.00");
  // The lines now add up to 1150.00 + 60.00 + 100 = 1310.00 against the stated 310.00. The 19 %
  // base no longer fits either, so only the first finding is looked at.
  const auto findings = checkReceivedInvoice(inv);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0].rule, "BR-CO-10");
  EXPECT_EQ(findings[0].text,
            "die Summe der Positionsnettobeträge (BT-106) ist nicht die Summe der Positionen: angegeben 310,00, "
            "errechnet 1.310,00");
}

// The expected value in millionths, or nullopt where the text must be refused.
struct Decimal {
  const char* text;
  std::optional<std::int64_t> millionths;
};

// Six decimals fit exactly: 336.9 is 336900000. A seventh is accepted only if nothing is lost, so
// 1.2300000 passes and 1.2345678 is refused, not rounded. Exponents, a decimal comma and a leading
// blank are refused as well.
TEST(ReceivedChecks, ReadsDecimalsAsWritten) {
  const Decimal cases[] = {{"336.9", 336900000},
                           {"-12.00", -12000000},
                           {"+3", 3000000},
                           {".75", 750000},
                           {"0.000001", 1},
                           {"1.2300000", 1230000},
                           {"1.2345678", std::nullopt},
                           {"1e3", std::nullopt},
                           {"", std::nullopt},
                           {"-", std::nullopt},
                           {"12,5", std::nullopt},
                           {" 1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(decimalMillionths(c.text), c.millionths) << c.text;
}

TEST(ReceivedChecks, WritesDecimalsInGerman) {
  EXPECT_EQ(germanDecimal(1234567890000), "1.234.567,89");
  EXPECT_EQ(germanDecimal(-50000), "-0,05");
  // The second argument is the least number of decimals, 2 if left out. With 0 a whole number
  // loses its comma, but further digits are never cut: 1250000 still gives 1,25.
  EXPECT_EQ(germanDecimal(7000000, 0), "7");
  EXPECT_EQ(germanDecimal(1250000, 0), "1,25");
  EXPECT_EQ(germanDecimal(123456, 2), "0,123456");
  EXPECT_EQ(germanAmount("336.9"), "336,90");
  // Text that is no decimal comes back as it was written, so the reader still sees what the
  // invoice says.
  EXPECT_EQ(germanAmount("n/a"), "n/a");
}

// Tabs separate the columns and line breaks the records, so either one inside a value would split
// it; the backslash is doubled to keep the escapes unambiguous. Each line and each VAT entry opens
// with its group, BG-25 or BG-23, and a number counted from 1, while document terms have no such
// heading. Findings follow at the end as ERROR records.
TEST(ReceivedText, BusinessTermsEscapeLineBreaksTabsAndBackslashes) {
  ReceivedInvoice inv;
  inv.document = {{"BT-1", "A\\B"}, {"BT-22", "eins\nzwei\tdrei"}};
  inv.lines = {{{"BT-126", "1"}}, {{"BT-126", "2"}}};
  inv.vat = {{{"BT-118", "S"}}};
  EXPECT_EQ(businessTermsText(inv, {{"BR-02", "es fehlt\tetwas"}}),
            "BT-1\tA\\\\B\nBT-22\teins\\nzwei\\tdrei\nBG-25\t1\nBT-126\t1\nBG-25\t2\nBT-126\t2\nBG-23\t1\nBT-118\tS\n"
            "ERROR\tBR-02\tes fehlt\\tetwas\n");
}

TEST(ReceivedText, EndsWithOneCheckLine) {
  ReceivedInvoice inv = soundInvoice();
  auto lines = receivedInvoiceText(inv, {});
  EXPECT_EQ(lines.back(), "Prüfung: keine Befunde (EN 16931)");
  lines = receivedInvoiceText(inv, {{"BR-CO-10", "a"}, {"BR-CO-15", "b"}});
  EXPECT_EQ(lines.back(), "Prüfung: 2 Befunde: BR-CO-10 a; BR-CO-15 b");
  // Leaves out the last line: the check line holds all findings in one piece and may be wider than
  // the rest.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    int width = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "ü" is C3 BC
    // and adds 1.
    for (unsigned char c : lines[i]) width += (c & 0xC0) != 0x80;
    EXPECT_LE(width, kReceivedTextWidth) << lines[i];
  }
}

}  // namespace
}  // namespace orv::test
