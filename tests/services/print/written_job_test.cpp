// Where the first print job went: once on standard error, and as a fifth line
// of the Info alert only once a job was written.
#include <gtest/gtest.h>

#include "../../printing/document_keys.h"
#include "support/e2e.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

// An invoice of one line printed and not saved, back at the main menu.
std::string printedInvoice() {
  return documentKeys('r', numberedLineKeys(1)) + "2" + pickButton(1) + pickButton(2, 2) + pickButton(2) +
         pickButton(1);
}

TEST(WrittenJob, TheInfoAlertAndStandardErrorNameTheFirstJobOnce) {
  E2E e;
  const std::string print = e.root() + "/print";
  const std::string keys = "i{SNAP}{RET}" + printedInvoice() + "i{SNAP}{RET}" + printedInvoice();
  ASSERT_EQ(e.run(keys, "14.07.1995", "09:00:00", {"--printer", "pdf:" + print}), kExitScriptUsedUp)
      << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].all().find("Druck:"), std::string::npos) << e.snaps[0].all();
  const std::string line = "orvantikus: Der Druck steht in " + print + "/19950714-090003-001-Rechnung-95-00001.pdf\n";
  EXPECT_EQ(e.stderr_text, line);  // the second invoice's job is not named
  const std::string alert = e.snaps[1].all();
  EXPECT_NE(alert.find("Druck: ..."), std::string::npos) << alert;
  EXPECT_NE(alert.find("/print/19950714-090003-001-Rechnung-95-00001.pdf"), std::string::npos) << alert;
}

// A printer that writes no files says nothing and adds no line.
TEST(WrittenJob, NothingForAFilePrinter) {
  E2E e;
  ASSERT_EQ(e.run(printedInvoice() + "i{SNAP}{RET}"), kExitScriptUsedUp) << e.stderr_text;
  EXPECT_EQ(e.stderr_text, "");
  ASSERT_FALSE(e.snaps.empty());
  EXPECT_EQ(e.snaps[0].all().find("Druck:"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
