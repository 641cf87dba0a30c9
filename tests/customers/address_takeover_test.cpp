#include <gtest/gtest.h>

#include "customers/customer_test_data.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/session/system.h"
#include "shell/install.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

using namespace customer_data;

const std::string kLongName = "Vierzig Zeichen langer Kundenname 123456";

// From the main menu into a document with a typed address that the user
// wants to keep: the address manager's take-over screen follows.
std::string typedAddress(const char* menu_key) {
  return std::string(menu_key) + "0{RET}{RET}Herrn{RET}" + kLongName + "{RET}Hauptstr. 1{RET}12345 Berlin{RET}{RET}";
}

struct TakeOverCase {
  const char* name;
  const char* menu_key;
  const char* answer;
  const char* then_text;  // on the screen that follows
  bool stored;
};
// How gtest and ctest name the case.
void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }

class AddressTakeOver : public ::testing::TestWithParam<TakeOverCase> {};

TEST_P(AddressTakeOver, StoresAndHandsTheNumberBack) {
  const TakeOverCase& c = GetParam();
  E2E e;
  installFive(e);
  int st = e.run(typedAddress(c.menu_key) + "{SNAP}x" + c.answer + "{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 34), " Kundenkartei -Adressenverwaltung-");
  EXPECT_EQ(s.text(1, 2, 79), std::string(79, ' '));
  EXPECT_EQ(s.text(1, 3, 35), " Neue Adresse in Kartei übernehmen ");
  EXPECT_EQ(s.text(1, 6, 60), " Die in der Angebots-/Rechnungseingabe erfaßte Adresse soll ");
  EXPECT_EQ(s.text(1, 7, 60), " in Ihre Kundenkartei aufgenommen werden. Bitte bestätigen! ");
  EXPECT_EQ(s.text(2, 10, 29), "Herrn               KdnNr.:6 ");
  EXPECT_EQ(s.text(2, 11, 40), kLongName);  // shown as typed
  EXPECT_EQ(s.text(2, 12, 12), "Hauptstr. 1 ");
  EXPECT_EQ(s.text(2, 14, 13), "12345 Berlin ");
  EXPECT_EQ(s.text(2, 20, 52), "1= Adresse speichern       0= nicht speichern/zurück");
  EXPECT_NE(e.snaps[1].all().find(c.then_text), std::string::npos) << e.snaps[1].all();

  std::vector<std::string> expected = fiveCustomers();
  if (c.stored) expected.push_back(record("Herrn", kLongName, "Hauptstr. 1", "12345 Berlin", ""));
  EXPECT_EQ(e.readFk("KARTEI.RDM"), customerFile(expected));
  EXPECT_EQ(e.readFk("ADN"), c.stored ? "6\r\n" : "5\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, AddressTakeOver,
                         ::testing::Values(
                             // The invoice goes on with customer 6: its number is drawn next.
                             TakeOverCase{"invoice", "r", "1", "nungsnummer war die 0.", true},
                             TakeOverCase{"offer", "a", "1", "botsnummer war die 0.", true},
                             // A letter restarts the program after storing.
                             TakeOverCase{"letter", "b", "1", "E= Einstellung", true},
                             // "0" stores nothing and restarts.
                             TakeOverCase{"declined", "r", "0", "E= Einstellung", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddressTakeOverFlow, TheDocumentGoesOnWithTheStoredRecord) {
  E2E e;
  installFive(e);
  // PLUS 1 for the invoice number, then the entry screen shows the customer.
  int st = e.run(typedAddress("r") + "1{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 1u);
  std::string all = e.snaps[0].all();
  EXPECT_NE(all.find("KdnNr.6"), std::string::npos) << all;
  EXPECT_NE(all.find(kLongName.substr(0, 22)), std::string::npos) << all;
}

TEST(AddressManagerDepth, RoundsThroughItsErrorAlertDoNotNest) {
  FakePlatform fp;
  installData(fp.fk());
  // A number below 1 (error alert), a number above the count, the master data
  // alert, a view ended with "0": each ends in a fresh main screen.
  std::string round = "10{RET}{RET}15{RET}{RET}6{RET}";
  std::size_t few = deepestStack(fp, "d" + repeatText(round, 2));
  std::size_t many = deepestStack(fp, "d" + repeatText(round, 200));
  EXPECT_GT(few, 0u);
  EXPECT_EQ(many, few);
}

}  // namespace
}  // namespace orv::test
