// An invoice whose amount due is negative, through the real program with
// e-invoicing on: a credit note (type 381) with positive amounts, no transfer
// to the seller and no Skonto, titled "Gutschrift" on the page only where the
// user chose so; the official rules pass it.
#include <gtest/gtest.h>

#include "einvoice_test_data.h"
#include "flow/register_session.h"

namespace orv::test {
namespace {

struct CreditCase {
  const char* name;
  int title_button;  // 1 RECHNUNG, 2 GUTSCHRIFT
  const char* title;
};
void PrintTo(const CreditCase& c, std::ostream* os) { *os << c.name; }

class CreditNote : public ::testing::TestWithParam<CreditCase> {};

TEST_P(CreditNote, IsA381WithPositiveAmountsAndPassesTheRules) {
  const CreditCase& c = GetParam();
  E2E e;
  register_session::prepare(e);
  // The lines come to -2 * 50 + 1 * 20 = -80.00, with 19 % VAT -95.20, which brings up the
  // question about the negative total that the snapshot catches. The first button then answers it
  // with the title. After the totals only the closing button and q follow: no key answers a
  // payment note.
  const std::string keys =
      documentKeys(
          'r', lineKeys({"", "Gutschrift Reklamation", "-2", "1", "50"}) + lineKeys({"", "Anfahrt", "1", "6", "20"})) +
      "2{SNAP}" + pickButton(c.title_button) + pickButton(1) + pickButton(2, 2) + pickButton(1) + "q";
  ASSERT_EQ(register_session::runWithEInvoicing(e, keys), 0) << e.stderr_text << register_session::allScreens(e);
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("Der Gesamtbetrag ist negativ:"), std::string::npos) << e.snaps[0].all();
  const std::string text = utf8(e.printer);
  // The line breaks on both sides make the title a line of its own, so the item text "Gutschrift
  // Reklamation" cannot satisfy this.
  EXPECT_NE(text.find(std::string("\r\n") + c.title + "\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Skonto"), std::string::npos);
  EXPECT_EQ(text.find("Zahlbar"), std::string::npos);

  const auto files = register_session::xmlFiles(e.root() + "/xml");
  ASSERT_EQ(files.size(), 1u);
  const std::string xml = fileBytes(files[0]);
  using register_session::xmlValues;
  // The first TypeCode is the document's; later ones in the XML belong to the tax entries.
  EXPECT_EQ(xmlValues(xml, "ram:TypeCode").front(), "381");
  // The signs are turned in the quantities, as a price may not be negative: the credited line
  // becomes 2.00, the charge for travel -1.00.
  EXPECT_EQ(xmlValues(xml, "ram:BilledQuantity"), (std::vector<std::string>{"2.00", "-1.00"}));
  EXPECT_EQ(xmlValues(xml, "ram:LineTotalAmount"), (std::vector<std::string>{"100.00", "-20.00", "80.00"}));
  EXPECT_EQ(xmlValues(xml, "ram:GrandTotalAmount"), std::vector<std::string>{"95.20"});
  EXPECT_EQ(xmlValues(xml, "ram:DuePayableAmount"), std::vector<std::string>{"95.20"});
  EXPECT_EQ(xml.find("IBANID"), std::string::npos);
  EXPECT_EQ(xml.find("SKONTO"), std::string::npos);

  const auto records = registerRecords(e.readFk("REGISTER.RDM"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, IssuedKind::CreditNote);
  // The register keeps the invoice's own sign, in hundredths: -95.20 is -9520, while the XML says
  // 95.20.
  EXPECT_EQ(records[0].due, -9520);
  EXPECT_EQ(records[0].credit_note_title, c.title_button == 2);

  // Placed last so that the checks above have run even where the checker is not available.
  ORV_NEED_EINVOICE_CHECKER();
  std::string findings;
  EXPECT_EQ(shellCommand("'" + einvoiceChecker() + "' '" + files[0] + "'", findings), 0) << findings;
}

// Both rows expect the same XML; the choice shows only in the printed title and in the register's
// credit_note_title.
const CreditCase kCases[] = {
    {"TitledGutschrift", 2, "G U T S C H R I F T"},
    {"TitledRechnung", 1, "R E C H N U N G"},
};
INSTANTIATE_TEST_SUITE_P(Titles, CreditNote, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test
