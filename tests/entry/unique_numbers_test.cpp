// With e-invoicing on, a number the register holds is never printed again on
// another document: NEU with it brings the alert and asks again, a numbering
// file set back below it is raised past it, and only the unchanged reprint
// of that invoice keeps it, as its copy.
#include <gtest/gtest.h>

#include "flow/register_session.h"

namespace orv::test {
namespace {

std::string invoiceFor(const std::string& numbering_keys, const std::string& text) {
  return "r1{RET}" + numbering_keys + lineKeys({"", text, "1", "6", "80"}) + "-{RET}" +
         register_session::printAndEnd("", "");
}

const std::string kPlusOne = pickButton(2, 2);
std::string neu(int number) { return pickButton(1, 2) + std::to_string(number) + "{RET}"; }

const std::string kAlert = "Rechnungsnummer 95-00001 wurde bereits am 14.07.1995 vergeben";

std::vector<std::string> numbers(const E2E& e) {
  std::vector<std::string> out;
  for (const auto& r : registerRecords(e.readFk("REGISTER.RDM"))) out.push_back(r.number + (r.copy ? " copy" : ""));
  return out;
}

int printedCount(const E2E& e, const std::string& number) {
  int n = 0;
  const std::string line = "Rechnung Nr.: " + number;
  for (auto at = e.printer.find(line); at != std::string::npos; at = e.printer.find(line, at + 1)) ++n;
  return n;
}

TEST(UniqueNumbers, NeuWithAnIssuedNumberBringsTheAlertAndAsksAgain) {
  E2E e;
  register_session::prepare(e);
  const std::string keys = invoiceFor(kPlusOne, "Erste") +
                           invoiceFor(neu(1) + "{SNAP}" + pickButton(1) + "{SNAP}" + kPlusOne, "Zweite") + "q";
  ASSERT_EQ(register_session::runWithEInvoicing(e, keys), 0) << e.stderr_text << register_session::allScreens(e);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find(kAlert), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[0].all().find(" O K "), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find("nungsnummer war die 1."), std::string::npos) << e.snaps[1].all();
  EXPECT_EQ(numbers(e), (std::vector<std::string>{"95-00001", "95-00002"}));
  EXPECT_EQ(printedCount(e, "95-00001"), 1);
  EXPECT_EQ(register_session::xmlFiles(e.root() + "/xml").size(), 2u);
  EXPECT_EQ(e.readFk("NUM"), "2\r\n0\r\n");
}

TEST(UniqueNumbers, ANumberingFileSetBackIsRaisedPastTheIssuedNumbers) {
  E2E e;
  register_session::prepare(e);
  ASSERT_EQ(register_session::runWithEInvoicing(e, invoiceFor(kPlusOne, "A") + invoiceFor(kPlusOne, "B") + "q"), 0);
  e.writeFk("NUM", "0\r\n0\r\n");
  const std::string keys = invoiceFor("{SNAP}" + pickButton(1) + "{SNAP}" + kPlusOne, "C") + "q";
  ASSERT_EQ(register_session::runWithEInvoicing(e, keys), 0) << e.stderr_text << register_session::allScreens(e);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find(kAlert), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[1].all().find("nungsnummer war die 2."), std::string::npos) << e.snaps[1].all();
  EXPECT_EQ(numbers(e), (std::vector<std::string>{"95-00001", "95-00002", "95-00003"}));
  EXPECT_EQ(e.readFk("NUM"), "3\r\n0\r\n");
}

TEST(UniqueNumbers, OnlyTheUnchangedReprintKeepsTheNumberAndSaysZweitschrift) {
  E2E e;
  register_session::prepare(e);
  const std::string load = "l{TAB}{DOWN}{RET}11" + pickButton(1, 3);
  const std::string keys =
      "r3{RET}{RET}" + register_session::firstLines() + "-{RET}" + register_session::printAndEnd("", "A1") +
      // for another customer: another document, asked again
      load + "1{RET}" + neu(1) + "{SNAP}" + pickButton(1) + kPlusOne + register_session::printAndEnd("", "") +
      // for its own customer: the copy
      load + "3{RET}" + neu(1) + register_session::printAndEnd("", "") + "q";
  ASSERT_EQ(register_session::runWithEInvoicing(e, keys), 0) << e.stderr_text << register_session::allScreens(e);
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find(kAlert), std::string::npos) << e.snaps[0].all();
  EXPECT_EQ(numbers(e), (std::vector<std::string>{"95-00001", "95-00002", "95-00001 copy"}));
  EXPECT_EQ(printedCount(e, "95-00001"), 2);
  const std::string text = utf8(e.printer);
  const auto copy_at = text.rfind("Rechnung Nr.: 95-00001");
  EXPECT_NE(text.find("R E C H N U N G  -  Zweitschrift", copy_at), std::string::npos);
  EXPECT_EQ(text.find("Zweitschrift"), text.find("Zweitschrift", copy_at));
  // No second e-invoice of that number.
  EXPECT_EQ(register_session::xmlFiles(e.root() + "/xml").size(), 2u);
  // The copy issued no number: the next invoice follows the last issued.
  EXPECT_EQ(e.readFk("NUM"), "2\r\n0\r\n");
}

}  // namespace
}  // namespace orv::test
