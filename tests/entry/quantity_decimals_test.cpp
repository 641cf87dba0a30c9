// With e-invoicing on, a quantity of three decimals is refused at position
// entry with its alert and asked again; the quantity then typed multiplies
// out with the price to the line amount in the XML, to the cent.
#include <gtest/gtest.h>

#include "../einvoice/einvoice_test_data.h"
#include "flow/register_session.h"
#include "services/text/number_text.h"

namespace orv::test {
namespace {

TEST(QuantityDecimals, AThirdDecimalBringsTheAlertAndTheXmlMultipliesOut) {
  E2E e;
  register_session::prepare(e);
  const std::string keys = startKeys('r') + "{RET}Schraube{RET}1,125{RET}{SNAP}{RET}{SNAP}1,13{RET}1{RET}95{RET} " +
                           "{RET}Mutter{RET}0,333{RET}{RET}3{RET}{RET}3{RET} -{RET}2" + pickButton(1) +
                           pickButton(2, 2) + pickButton(2) + pickButton(1) + "q";
  ASSERT_EQ(register_session::runWithEInvoicing(e, keys), 0) << e.stderr_text << register_session::allScreens(e);
  ASSERT_GE(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find("Menge: höchstens 2 Nachkommastellen"), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[0].all().find(" O K "), std::string::npos);
  EXPECT_EQ(e.snaps[1].text(19, 10, 13), "ANZAHL:      ");
  const auto files = register_session::xmlFiles(e.root() + "/xml");
  ASSERT_EQ(files.size(), 1u);
  const std::string xml = fileBytes(files[0]);
  const auto quantities = register_session::xmlValues(xml, "ram:BilledQuantity");
  const auto prices = register_session::xmlValues(xml, "ram:ChargeAmount");
  const auto amounts = register_session::xmlValues(xml, "ram:LineTotalAmount");
  EXPECT_EQ(quantities, (std::vector<std::string>{"1.13", "3.00"}));
  ASSERT_EQ(amounts.size(), 3u);  // the lines' and the document's
  for (std::size_t i = 0; i < 2; ++i) {
    std::int64_t q = 0, p = 0, a = 0;
    ASSERT_TRUE(twoDecimalCents(quantities[i], q) && twoDecimalCents(prices[i], p) && twoDecimalCents(amounts[i], a));
    EXPECT_EQ((q * p + 50) / 100, a) << i;  // BT-129 x BT-146 = BT-131, to the cent
  }
  EXPECT_EQ(amounts[0], "107.35");
  // The paper shows the same.
  EXPECT_NE(utf8(e.printer).find("Schraube                         1,13 Stk   95,00     107,35"), std::string::npos)
      << utf8(e.printer);
  ORV_NEED_EINVOICE_CHECKER();
  std::string findings;
  EXPECT_EQ(shellCommand("'" + einvoiceChecker() + "' '" + files[0] + "'", findings), 0) << findings;
}

}  // namespace
}  // namespace orv::test
