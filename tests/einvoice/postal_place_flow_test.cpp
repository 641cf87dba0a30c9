// A typed address with a country prefix through the real program: the
// e-invoice names the buyer's country and keeps the postcode.
#include <gtest/gtest.h>

#include "einvoice_test_data.h"
#include "flow/register_session.h"

namespace orv::test {
namespace {

TEST(BuyerCountry, ThePrefixOfThePostcodeGivesTheCountry) {
  const struct {
    const char *plz_ort, *postcode, *city, *country;
  } cases[] = {{"CH-8001 Zürich", "8001", "Zürich", "CH"}, {"D-10623 Berlin", "10623", "Berlin", "DE"}};
  for (const auto& c : cases) {
    E2E e;
    register_session::prepare(e);
    const std::string keys = "r0{RET}{RET}Herrn{RET}Hans Meier{RET}Hauptstr. 5{RET}" + std::string(c.plz_ort) +
                             "{RET}" + pickButton(2) + pickButton(1) + lineKeys({"", "Beratung", "1", "6", "80"}) +
                             "-{RET}2" + pickButton(1) + pickButton(2, 2) + pickButton(2) + pickButton(1) + "q";
    ASSERT_EQ(register_session::runWithEInvoicing(e, keys), 0) << e.stderr_text;
    const auto files = register_session::xmlFiles(e.root() + "/xml");
    ASSERT_EQ(files.size(), 1u);
    const std::string xml = fileBytes(files[0]);
    // The seller's first, then the buyer's.
    EXPECT_EQ(register_session::xmlValues(xml, "ram:PostcodeCode"), (std::vector<std::string>{"12345", c.postcode}));
    EXPECT_EQ(register_session::xmlValues(xml, "ram:CityName"), (std::vector<std::string>{"Musterstadt", c.city}));
    EXPECT_EQ(register_session::xmlValues(xml, "ram:CountryID"), (std::vector<std::string>{"DE", c.country}));
    // The paper keeps the line as typed.
    EXPECT_NE(utf8(e.printer).find(c.plz_ort), std::string::npos);
    ORV_NEED_EINVOICE_CHECKER();
    std::string findings;
    EXPECT_EQ(shellCommand("'" + einvoiceChecker() + "' '" + files[0] + "'", findings), 0) << findings;
  }
}

}  // namespace
}  // namespace orv::test
