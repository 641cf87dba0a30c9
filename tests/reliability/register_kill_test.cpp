// The register killed as it is written: at each write and each flush of
// REGISTER.RDM in a session of invoices (strace kills the program exactly
// there), the file holds the records before the kill whole and nothing torn,
// the next start works, and the next invoice is appended after them.
#include <gtest/gtest.h>

#include "flow/register_session.h"
#include "reliability/fault_injection.h"

namespace orv::test::rel {
namespace {

const std::vector<std::string> kEInvoicing = {"--currency", "EUR", "--einvoice"};

ProgramRun runSession(const E2E& e, const std::string& keys, const std::vector<std::string>& prefix) {
  prepareRun(e, keys);
  std::vector<std::string> args = {"timeout", "-k", "5", "60"};
  args.insert(args.end(), prefix.begin(), prefix.end());
  for (const auto& a : programArgs(e, "")) args.push_back(a);
  for (const auto& a : kEInvoicing) args.push_back(a);
  args.push_back(e.root() + "/xml");
  return collect(e, waitStatus(spawn(args, e.root() + "/stderr.txt")));
}

std::vector<std::string> killAt(const E2E& e, const std::string& syscall, int n) {
  return {"strace",
          "-f",
          "-qq",
          "-o",
          "/dev/null",
          "-e",
          "trace=" + syscall,
          "-e",
          "inject=" + syscall + ":signal=SIGKILL:when=" + std::to_string(n),
          "-P",
          fkDir(e) + "/REGISTER.RDM"};
}

TEST(RegisterKilled, AtEachWriteAndFlushTheFileIsWholeAndTheNextStartWorks) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not available";
  const std::string keys = register_session::keys();
  std::vector<IssuedInvoice> all;
  {
    E2E e;
    register_session::prepare(e);
    ASSERT_EQ(runSession(e, keys, {}).status, 0);
    all = registerRecords(e.readFk("REGISTER.RDM"));
    ASSERT_EQ(all.size(), 4u);
  }
  for (const char* syscall : {"write", "fsync"}) {
    for (int n = 1; n <= static_cast<int>(all.size()); ++n) {
      const std::string where = std::string("killed at ") + syscall + " " + std::to_string(n);
      E2E e;
      register_session::prepare(e);
      EXPECT_EQ(runSession(e, keys, killAt(e, syscall, n)).status, 128 + SIGKILL) << where;
      const std::string text = e.readFk("REGISTER.RDM");
      std::size_t whole = 0;
      const auto records = registerRecords(text, &whole);
      EXPECT_EQ(whole, text.size()) << where;
      // A kill at the write loses that record; at its flush the record was written.
      const std::size_t kept = static_cast<std::size_t>(std::string(syscall) == "write" ? n - 1 : n);
      EXPECT_EQ(records, std::vector<IssuedInvoice>(all.begin(), all.begin() + static_cast<long>(kept))) << where;
      EXPECT_EQ(nextStartProblems(e), "") << where;
      // The next invoice (the session's second, not saved) follows the records kept.
      const auto second = keys.find("r1{RET}");
      ASSERT_EQ(runSession(e, keys.substr(second, keys.find("r0{RET}") - second) + "q", {}).status, 0) << where;
      const auto after = registerRecords(e.readFk("REGISTER.RDM"), &whole);
      EXPECT_EQ(after.size(), kept + 1) << where;
      EXPECT_EQ(whole, e.readFk("REGISTER.RDM").size()) << where;
    }
  }
}

}  // namespace
}  // namespace orv::test::rel
