// A full disk, or a disk that fails: each write, flush and rename of a data
// file fails in turn (strace fault injection), and whole flows run on a
// small file system that has no room left. Afterwards every data file holds
// its old or its new content, never a torn one, the user saw an alert, no
// temporary is left, and the next start works.
#include <gtest/gtest.h>

#include "reliability/fault_injection.h"

namespace orv::test::rel {
namespace {

// The menu functions that write data files.
const std::vector<std::string> kWritingFlows = {"invoice", "invoice_over", "reprint", "offer",
                                                "letter",  "addresses",    "dunning", "settings"};

struct Point {
  std::string syscall, action;
};
// Every kind of refusal a disk gives at a write point.
const std::vector<Point> kFaults = {
    {"write", "error=ENOSPC"}, {"pwrite64", "error=ENOSPC"}, {"write", "error=EIO"},     {"pwrite64", "error=EIO"},
    {"fsync", "error=EIO"},    {"renameat", "error=ENOSPC"}, {"renameat2", "error=EIO"},
};

class FailedWrite : public ::testing::TestWithParam<std::string> {};

TEST_P(FailedWrite, EveryWritePointLeavesWholeFilesAndAnAlert) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not available";
  const Flow& flow = flowNamed(GetParam());
  E2E e;
  const Recorded rec = recordFlow(e, flow);
  ASSERT_TRUE(flow.done(rec.states.final_files, rec.run)) << "the undisturbed " << flow.name << " did not finish";
  int injected = 0;
  for (const Point& p : kFaults) {
    for (int n = 1; n <= rec.count(p.syscall); ++n) {
      resetInstallation(e);
      const ProgramRun run =
          runProgram(e, withAlertSnapshots(flow.keys), {injection(e, p.syscall, p.action, n), "", 30});
      const Files after = filesIn(fkDir(e));
      const std::string where =
          std::string(flow.name) + ": " + p.syscall + " " + p.action + " at call " + std::to_string(n);
      ++injected;
      EXPECT_TRUE(run.status == 0 || run.status == kExitScriptUsedUp) << where << ": status " << run.status << "\n"
                                                                      << run.err;
      EXPECT_TRUE(sawAnyAlert(run)) << where << ": no alert";
      EXPECT_EQ(tornFiles(rec.states, after), "") << where;
      EXPECT_TRUE(temporariesIn(after).empty()) << where << ": a temporary was left";
      EXPECT_EQ(nextStartProblems(e), "") << where;
    }
  }
  EXPECT_GT(injected, 0);
  RecordProperty("faults_injected", injected);
}

INSTANTIATE_TEST_SUITE_P(Flows, FailedWrite, ::testing::ValuesIn(kWritingFlows));

// The print-job file of a dir: printer refused, or the program killed, at its
// writes (the job is written whole when it ends; each of its writes is one point).
std::vector<int> samplePoints(int count) {
  std::set<int> points = {1, 2, 3, count / 2, count - 1, count};
  std::vector<int> out;
  for (int n : points)
    if (n >= 1 && n <= count) out.push_back(n);
  return out;
}

class FailedPrintJob : public ::testing::TestWithParam<std::string> {};

TEST_P(FailedPrintJob, AJobThatCannotBeWrittenIsKeptAndNeverTorn) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not available";
  const Flow& flow = flowNamed(GetParam());
  E2E e;
  const Recorded rec = recordFlow(e, flow, true);
  ASSERT_EQ(rec.job_files.size(), 1u);
  const std::string job = rec.job_files[0], job_temp = temporaryPath(job);
  const std::string job_bytes = rec.jobs.begin()->second;
  // The job is written under its temporary name: count those writes.
  resetInstallation(e);
  const std::string log = e.root() + "/jobs.log";
  runProgram(e, withAlertSnapshots(flow.keys),
             {{"strace", "-f", "-qq", "-o", log, "-e", "trace=write", "-P", job_temp}, printerSpec(e, true)});
  const int writes = static_cast<int>(parseStraceLog(slurpFile(log)).size());
  ASSERT_GE(writes, 1);
  for (const char* action : {"error=ENOSPC", "signal=SIGKILL"}) {
    for (int n : samplePoints(writes)) {
      resetInstallation(e);
      std::vector<std::string> prefix = {
          "strace",      "-f",        "-qq",
          "-o",          "/dev/null", "-e",
          "trace=write", "-e",        std::string("inject=write:") + action + ":when=" + std::to_string(n),
          "-P",          job_temp};
      const ProgramRun run = runProgram(e, withAlertSnapshots(flow.keys), {prefix, printerSpec(e, true), 30});
      const std::string where = std::string(flow.name) + ": job write " + std::to_string(n) + " " + action;
      const bool killed = std::string(action) == "signal=SIGKILL";
      if (killed) {
        EXPECT_EQ(run.status, 128 + SIGKILL) << where;
        // The next start clears the cut-off job.
        runProgram(e, "", {{}, printerSpec(e, true), 20});
      } else {
        EXPECT_TRUE(run.status == 0 || run.status == kExitScriptUsedUp) << where << ": status " << run.status;
        EXPECT_NE(run.err.find("lässt sich nicht schreiben (No space left on device)"), std::string::npos)
            << where << ": no cause on standard error\n"
            << run.err;
        // Nothing was lost: the data files are those of the undisturbed run.
        EXPECT_TRUE(filesIn(fkDir(e)) == rec.states.final_files) << where << ": the data files differ";
      }
      EXPECT_EQ(tornFiles(rec.states, filesIn(fkDir(e))), "") << where;
      const Files jobs = filesIn(printDir(e));
      EXPECT_TRUE(temporariesIn(jobs).empty()) << where << ": the job's temporary is left";
      // Kept and written again before the end; a killed job is gone, never torn.
      std::vector<std::string> whole;
      for (auto& [name, bytes] : jobs) {
        EXPECT_EQ(bytes, job_bytes) << where << ": a torn job " << name;
        whole.push_back(name);
      }
      EXPECT_EQ(whole.size(), killed ? 0u : 1u) << where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Flows, FailedPrintJob, ::testing::Values("invoice", "letter", "dunning"));

// ---- A small file system that is full ----

bool privateMountsWork() {
  return std::system(
             "unshare -m --propagation private sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' "
             ">/dev/null 2>&1") == 0;
}

// Mounts a small tmpfs over the data folder (in a private mount namespace,
// so the host sees nothing), fills it, runs the program and copies the data
// folder out to `out` before the namespace goes.
const char* const kFullDiskScript =
    "fk=$1; out=$2; mode=$3; shift 3\n"
    "mkdir -p \"$out\" && cp -a \"$fk/.\" \"$out/\" || exit 90\n"
    "n=$(ls -A \"$fk\" | wc -l)\n"
    "if [ \"$mode\" = inodes ]; then opts=size=1m,nr_inodes=$((n + 1)); else opts=size=64k; fi\n"
    "mount -t tmpfs -o $opts tmpfs \"$fk\" || exit 91\n"
    "cp -a \"$out/.\" \"$fk/\" || exit 92\n"
    "[ \"$mode\" = inodes ] || cat /dev/zero > \"$fk/.fill\" 2>/dev/null\n"
    "\"$@\"; st=$?\n"
    "rm -rf \"$out\"; mkdir -p \"$out\"; cp -a \"$fk/.\" \"$out/\"\n"
    "exit $st\n";

struct FullDisk {
  std::string flow, mode;  // mode: "space" (no block left) or "inodes" (no file can be created)
};

void PrintTo(const FullDisk& d, std::ostream* os) { *os << d.flow << " " << d.mode; }

class FullFileSystem : public ::testing::TestWithParam<FullDisk> {};

TEST_P(FullFileSystem, TheFlowFinishesOrAlertsAndNoFileIsTorn) {
  if (::geteuid() != 0 || !privateMountsWork()) GTEST_SKIP() << "no private mount namespace here";
  const Flow& flow = flowNamed(GetParam().flow);
  E2E e;
  const Recorded rec = straceWorks() ? recordFlow(e, flow) : Recorded{};
  resetInstallation(e);
  const std::string out = e.root() + "/after";
  const ProgramRun run = runProgram(
      e, withAlertSnapshots(flow.keys),
      {{"unshare", "-m", "--propagation", "private", "sh", "-c", kFullDiskScript, "sh", fkDir(e), out, GetParam().mode},
       "",
       30});
  const Files after = filesIn(out);
  EXPECT_TRUE(run.status == 0 || run.status == kExitScriptUsedUp) << "status " << run.status << "\n" << run.err;
  const bool done = flow.done(after, run);
  EXPECT_TRUE(done || sawAnyAlert(run)) << "neither finished nor an alert";
  if (straceWorks()) {
    EXPECT_EQ(tornFiles(rec.states, after), "");
  }
  EXPECT_TRUE(temporariesIn(after).empty()) << "a temporary was left";
  // The files as the full disk left them start and work on a disk with room.
  writeFiles(e, after);
  EXPECT_EQ(nextStartProblems(e), "");
  RecordProperty("outcome", std::string(sawAnyAlert(run) ? (done ? "alert, done" : "alert") : "done"));
}

std::vector<FullDisk> fullDisks() {
  std::vector<FullDisk> out;
  for (auto& f : kWritingFlows)
    for (const char* mode : {"space", "inodes"}) out.push_back({f, mode});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Flows, FullFileSystem, ::testing::ValuesIn(fullDisks()),
                         [](const ::testing::TestParamInfo<FullDisk>& i) { return i.param.flow + "_" + i.param.mode; });

// Without a private mount: a file-size limit. The program ignores SIGXFSZ,
// so a write past the limit fails (EFBIG) instead of killing it, and a
// record that fits only in part is taken back whole.
TEST(FileSizeLimit, ARecordPastTheLimitBringsTheAlertAndIsTakenBack) {
  E2E e;
  resetInstallation(e);
  // 224 records of 146 bytes end 64 bytes before a limit of 64 blocks of 512
  // bytes: the next address fits only in part.
  std::vector<std::string> customers(223, customerBytes("Herrn", "Karl Meier", "Hauptstr. 1", "12345 Berlin"));
  spitFile(fkDir(e) + "/KARTEI.RDM", customerFile(customers));
  spitFile(fkDir(e) + "/ADN", "223\r\n");
  const Files before = filesIn(fkDir(e));
  ASSERT_EQ(before.at("KARTEI.RDM").size(), 32704u);
  // Only the final snapshot, so that the screen file stays below the limit.
  const ProgramRun run = runProgram(e, "d2Hn{RET}Otto Zwo{RET}Tov 3{RET}12345 Sot{RET}10",
                                    {{"sh", "-c", "ulimit -f 64 && exec \"$@\"", "sh"}, "", 30});
  EXPECT_EQ(run.status, kExitScriptUsedUp) << run.err;
  EXPECT_TRUE(contains(run.screen, "F e h l e r")) << run.screen;
  const Files after = filesIn(fkDir(e));
  EXPECT_EQ(describe(lookup(after, "KARTEI.RDM")), describe(lookup(before, "KARTEI.RDM")));
  EXPECT_EQ(lookup(after, "ADN"), lookup(before, "ADN"));
  EXPECT_TRUE(temporariesIn(after).empty());
}

}  // namespace
}  // namespace orv::test::rel
