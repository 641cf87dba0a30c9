// The register after a session through the real program: every printed
// invoice once, a reprint as its copy, no offer; each line as typed.
#include <gtest/gtest.h>

#include "flow/register_session.h"

namespace orv::test {
namespace {

TEST(RegisterSession, HoldsTheThreeInvoicesAndTheReprintWithTheTypedLines) {
  E2E e;
  register_session::prepare(e);
  ASSERT_EQ(
      e.run(register_session::keys(), "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", e.root() + "/xml"}),
      0)
      << e.stderr_text << register_session::allScreens(e);
  const auto records = registerRecords(e.readFk("REGISTER.RDM"));
  ASSERT_EQ(records.size(), 4u) << e.readFk("REGISTER.RDM");
  const IssuedInvoice &first = records[0], &second = records[1], &third = records[2], &copy = records[3];
  EXPECT_EQ(first.number, "95-00001");
  EXPECT_FALSE(first.copy);
  EXPECT_EQ(first.customer_number, 3);
  EXPECT_EQ(first.name, "Schulz & Söhne GmbH");
  EXPECT_EQ(first.lines, register_session::firstInvoiceLines());
  EXPECT_EQ(first.net, 153285);
  EXPECT_EQ((first.vat), (std::vector<IssuedVat>{{19, 153285, 29124}}));
  EXPECT_EQ(first.gross, 182409);
  EXPECT_EQ(first.due, 182409);
  EXPECT_EQ(first.note, std::vector<std::string>{"Zahlbar innerhalb 14 Tage ohne Abzug!"});
  EXPECT_EQ(first.einvoice_sha256.size(), 64u);

  EXPECT_EQ(second.number, "95-00002");
  EXPECT_EQ(second.lines, (std::vector<IssuedLine>{{"02.07.95", "Montage; Teil | 2", true, 200, "Std", 4550, 9100}}));
  EXPECT_EQ(second.payments, (std::vector<IssuedPayment>{{"01.07.1995", 1000}}));
  EXPECT_EQ(second.due, 10829 - 1000);

  EXPECT_EQ(third.number, "95-00003");
  EXPECT_EQ(third.customer_number, 0);
  EXPECT_EQ(third.name, "Hans Meier");
  EXPECT_EQ(third.plz_ort, "12345 Musterort");

  // The reprint: the first invoice's values, as its copy, with no e-invoice of its own.
  EXPECT_TRUE(copy.copy);
  IssuedInvoice as_first = copy;
  as_first.copy = false;
  as_first.einvoice_sha256 = first.einvoice_sha256;
  EXPECT_EQ(as_first, first);
  EXPECT_EQ(copy.einvoice_sha256, "");
}

}  // namespace
}  // namespace orv::test
