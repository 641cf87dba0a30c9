// Counters at their end or damaged, and an amount due too large for the open
// item: the program says so and stores nothing wrapped or cut.
#include <gtest/gtest.h>

#include "reliability/reliability_support.h"

namespace orv::test::rel {
namespace {

struct CounterCase {
  const char* file;
  const char* bytes;
  const char* flow;
  const char* alert;  // the text the user sees
  // Files stored before the counter is needed (the invoice is printed before
  // its open item is drawn), besides the working file.
  std::vector<std::string> stored_before = {};
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.file << " " << c.bytes << " " << c.flow; }

const CounterCase kCounterCases[] = {
    {"NUM", "2147483647\r\n7\r\n", "invoice", kGlobalAlert},
    {"NUM", "41\r\n2147483647\r\n", "offer", kGlobalAlert},
    {"NUM", "-5\r\n7\r\n", "invoice", kGlobalAlert},
    {"NUM", "41\r\n-1\r\n", "offer", kGlobalAlert},
    {"NUM", "abc\r\n7\r\n", "invoice", kGlobalAlert},
    // Damaged as the start calls them: never read as the number they begin with.
    {"NUM", "0 17\r\n7\r\n", "invoice", kGlobalAlert},
    {"NUM", "0 17\r\n", "invoice", kGlobalAlert},
    {"NUM", "41\r\n7 1\r\n", "offer", kGlobalAlert},
    {"NUM", "41,5\r\n7\r\n", "invoice", kGlobalAlert},
    {"NUM", "+41\r\n7\r\n", "invoice", kGlobalAlert},
    {"ADN", "2147483647\r\n", "addresses", "F e h l e r"},
    {"ADN", "-1\r\n", "addresses", "F e h l e r"},
    {"ADN", "abc\r\n", "addresses", "F e h l e r"},
    {"ADN", "0 17\r\n", "addresses", "F e h l e r"},
    // Beyond what a customer file may hold: no record written far out in a hole.
    {"ADN", "2147483646\r\n", "addresses", "F e h l e r"},
    {"ADN", "100000\r\n", "addresses", "F e h l e r"},
    {"MDN", "-5\r\n", "invoice", kGlobalAlert, {"NUM", "KARTEI.RDM"}},
    {"MDN", "abc\r\n", "invoice", kGlobalAlert, {"NUM", "KARTEI.RDM"}},
};

class CounterThatCannotGoOn : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterThatCannotGoOn, AnAlertAndNothingStored) {
  const CounterCase& c = GetParam();
  E2E e;
  Files files = richInstallation();
  files[c.file] = c.bytes;
  writeFiles(e, files);
  const Files before = filesIn(fkDir(e));

  const ProgramRun run = runProgram(e, withAlertSnapshots(flowNamed(c.flow).keys), {{}, "", 20});

  EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status << run.err;  // 3: the keys ran out
  EXPECT_TRUE(contains(run.screen, c.alert));
  EXPECT_FALSE(contains(utf8(run.printer), "2147483648"));
  // Nothing drawn: no counter, customer, open item or document stored.
  Files after = filesIn(fkDir(e));
  Files expected = before;
  for (auto& name : c.stored_before) after.erase(name), expected.erase(name);
  after.erase("INTER.RDM");
  expected.erase("INTER.RDM");
  EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterThatCannotGoOn, ::testing::ValuesIn(kCounterCases));

// 2 x 100 x 9,899.01 net and 19 % make 2,355,964.38 due: ten characters, one
// more than the open item's amount field holds.
TEST(AmountDue, TooLargeForTheOpenItemIsPrintedButNotStoredCut) {
  E2E e;
  writeFiles(e, richInstallation());
  const Files before = filesIn(fkDir(e));
  const std::string line = "1{RET}Hotz{RET}100{RET}1{RET}9899.01{RET} ";
  // As the invoice flow, with one more Return for the alert after printing.
  const ProgramRun run = runProgram(
      e,
      "r1{RET}{RET}" + line + line + "-{RET}2{RIGHT}{RET}{RET}{RIGHT}{RET}{SNAP}{RET}{RIGHT}{RET}{RIGHT}{RET}X1{RET}",
      {{}, "", 20});

  EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status << run.err;  // 3: the keys ran out
  EXPECT_TRUE(contains(utf8(run.printer), "Gesamtbetrag                                   DM =2355964.38"));
  EXPECT_TRUE(contains(run.screen, "Der Rechnungsbetrag"));
  EXPECT_TRUE(contains(run.screen, "2355964.38"));
  EXPECT_TRUE(contains(run.screen, "kein offener Posten gespeichert!"));
  const Files after = filesIn(fkDir(e));
  EXPECT_EQ(lookup(after, "MAHN.RDM"), lookup(before, "MAHN.RDM"));
  EXPECT_EQ(lookup(after, "MDN"), lookup(before, "MDN"));
  // The rest of the invoice goes on as always: saved, number and statistics kept.
  EXPECT_TRUE(after.count("R_X1.RDX"));
  EXPECT_EQ(lookup(after, "NUM"), std::optional<std::string>("42\r\n7\r\n"));
}

}  // namespace
}  // namespace orv::test::rel
