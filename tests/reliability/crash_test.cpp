// The process killed while it writes: at each write, flush and rename of a
// data file (strace kills it exactly there) and at random moments of whole
// flows. Afterwards every data file is whole, every record written before
// the kill is there, and the next start removes the stale temporaries and
// works.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "reliability/fault_injection.h"

namespace orv::test::rel {
namespace {

const std::vector<std::string> kWritingFlows = {"invoice", "invoice_over", "reprint", "offer",
                                                "letter",  "addresses",    "dunning", "settings"};

class KilledAtACall : public ::testing::TestWithParam<std::string> {};

TEST_P(KilledAtACall, EveryWritePointLeavesWholeFilesAndAWorkingNextStart) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not available";
  const Flow& flow = flowNamed(GetParam());
  E2E e;
  const Recorded rec = recordFlow(e, flow);
  ASSERT_TRUE(flow.done(rec.states.final_files, rec.run)) << "the undisturbed " << flow.name << " did not finish";
  int kills = 0;
  for (const char* syscall : {"write", "pwrite64", "fsync", "renameat", "renameat2"}) {
    for (int n = 1; n <= rec.count(syscall); ++n) {
      resetInstallation(e);
      const ProgramRun run =
          runProgram(e, withAlertSnapshots(flow.keys), {injection(e, syscall, "signal=SIGKILL", n), "", 30});
      const Files after = filesIn(fkDir(e));
      const std::string where = std::string(flow.name) + ": killed at " + syscall + " " + std::to_string(n);
      EXPECT_EQ(run.status, 128 + SIGKILL) << where;
      ++kills;
      EXPECT_EQ(tornFiles(rec.states, after), "") << where;
      // Records written before the kill are all there, exactly.
      const bool traced = std::string(syscall) != "renameat" && std::string(syscall) != "renameat2";
      if (traced) {
        EXPECT_EQ(replayMismatch(rec.states, after, indexOfCall(rec, syscall, n)), "") << where;
      }
      EXPECT_EQ(nextStartProblems(e), "") << where;
    }
  }
  EXPECT_GT(kills, 0);
  RecordProperty("kills", kills);
}

INSTANTIATE_TEST_SUITE_P(Flows, KilledAtACall, ::testing::ValuesIn(kWritingFlows));

// kill -9 at random moments of a whole flow, with a fixed seed, printing to
// a dir: printer: data files and print jobs are whole afterwards.
class KilledAtRandom : public ::testing::TestWithParam<std::string> {};

TEST_P(KilledAtRandom, EveryFileAndJobIsWholeAndTheNextStartWorks) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not available";
  const Flow& flow = flowNamed(GetParam());
  E2E e;
  const Recorded rec = recordFlow(e, flow, true);
  const std::string printer = printerSpec(e, true);
  // How long the undisturbed flow takes, without strace.
  resetInstallation(e);
  const auto t0 = std::chrono::steady_clock::now();
  runProgram(e, withAlertSnapshots(flow.keys), {{}, printer});
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  std::mt19937 gen(1995u + static_cast<unsigned>(flow.keys.size()));
  std::uniform_int_distribution<long> delay(0, std::max<long>(1000, took.count()));
  constexpr int kRounds = 25;
  int killed = 0;
  for (int round = 0; round < kRounds; ++round) {
    resetInstallation(e);
    prepareRun(e, withAlertSnapshots(flow.keys));
    const pid_t pid = spawn(programArgs(e, printer), e.root() + "/stderr.txt");
    std::this_thread::sleep_for(std::chrono::microseconds(delay(gen)));
    ::kill(pid, SIGKILL);
    const int status = waitStatus(pid);
    killed += status == 128 + SIGKILL;
    const std::string where = std::string(flow.name) + ": round " + std::to_string(round);
    EXPECT_TRUE(status == 128 + SIGKILL || status == kExitScriptUsedUp) << where << ": status " << status;
    EXPECT_EQ(tornFiles(rec.states, filesIn(fkDir(e))), "") << where;
    EXPECT_EQ(nextStartProblems(e, printer), "") << where;
    // A job is there whole, as the undisturbed run printed it, or not at all.
    for (auto& [name, bytes] : filesIn(printDir(e))) {
      EXPECT_FALSE(isTemporary(name)) << where << ": the job temporary " << name << " is left";
      if (!isTemporary(name)) {
        EXPECT_EQ(lookup(rec.jobs, name), std::optional<std::string>(bytes)) << where << ": torn job " << name;
      }
    }
  }
  RecordProperty("killed", killed);
}

INSTANTIATE_TEST_SUITE_P(Flows, KilledAtRandom, ::testing::ValuesIn(kWritingFlows));

// A temporary of an interrupted replacement is removed at the next start;
// other files whose names merely look alike stay.
TEST(StaleTemporaries, TheNextStartRemovesThemAndNothingElse) {
  E2E e;
  resetInstallation(e);
  spitFile(fkDir(e) + "/.NUM.orv-tmp", "4");
  spitFile(fkDir(e) + "/.MWST.orv-tmp", "");
  spitFile(fkDir(e) + "/NUM.orv-tmp", "kept");
  EXPECT_EQ(nextStartProblems(e), "");
  const Files after = filesIn(fkDir(e));
  EXPECT_EQ(after.count(".NUM.orv-tmp"), 0u);
  EXPECT_EQ(after.count(".MWST.orv-tmp"), 0u);
  EXPECT_EQ(lookup(after, "NUM.orv-tmp"), std::optional<std::string>("kept"));
  EXPECT_EQ(lookup(after, "NUM"), lookup(richInstallation(), "NUM"));
}

}  // namespace
}  // namespace orv::test::rel
