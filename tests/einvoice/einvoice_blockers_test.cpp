// A reason that keeps an invoice from its e-invoice is said once: before
// printing, or, when it arises only later, in an alert when it is printed.
#include "einvoice/einvoice_blockers.h"

#include <gtest/gtest.h>

#include "einvoice/einvoice_output.h"
#include "services/platform.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// Whether the later reasons asked for a key (the alert); the screen then.
bool alertShown(const std::string& missing, std::string& shown) {
  try {
    sayLaterReasons(missing);
  } catch (const KeysExhausted&) {
    for (int r = 1; r <= kRows; ++r) shown += screen().rowText(r) + "\n";
    return true;
  }
  return false;
}

TEST(LaterReasons, OnlyWhatWasNotSaidBeforePrintingIsAlerted) {
  FakePlatform fp;
  setEInvoiceFolder(fp.root());
  std::string shown;
  noteReasonsSaid({"Name des Kunden fehlt"});
  EXPECT_FALSE(alertShown("Name des Kunden fehlt", shown)) << shown;

  noteReasonsSaid({"Name des Kunden fehlt"});
  EXPECT_TRUE(alertShown("Name des Kunden fehlt|Betrag zu gross", shown));
  EXPECT_NE(shown.find("E-Rechnung nicht m"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Betrag zu gross"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Name des Kunden"), std::string::npos) << shown;

  // Said for one invoice only: the next one's reasons are alerted.
  shown.clear();
  EXPECT_TRUE(alertShown("Name des Kunden fehlt", shown));
  setEInvoiceFolder("");
  resetEInvoiceBlockers();
}

TEST(ReasonLines, AnAlertHoldsFourLines) {
  EXPECT_EQ(reasonLines({}), "");
  EXPECT_EQ(reasonLines({"a", "b"}), "a|b");
  EXPECT_EQ(reasonLines({"a", "b", "c", "d"}), "a|b|c|d");
  EXPECT_EQ(reasonLines({"a", "b", "c", "d", "e"}), "a|b|c|und weitere Angaben");
}

}  // namespace
}  // namespace orv::test
