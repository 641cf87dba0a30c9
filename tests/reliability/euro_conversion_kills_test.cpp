// --convert-to-eur killed at each of its writes, fsyncs and renames: every
// file of the data folder is its DM or its EUR version, never torn; the mark
// is there only when all are converted; the next run finishes the conversion
// from the backup, converting no file twice.
#include <gtest/gtest.h>

#include "../shell/dm_installation.h"
#include "reliability_support.h"

namespace orv::test::rel {
namespace {

struct Outcome {
  bool killed = false;
  std::string why;  // "" when every file is whole
};

Outcome killAt(const std::string& call, int n) {
  E2E e;
  for (const auto& [name, bytes] : dmFiles(false)) e.writeFk(name, bytes);
  std::vector<std::string> args = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                                   "-e", "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n),
                                   ORV_BINARY, "--drive-c", e.root() + "/C", "--date", "14.07.1995",
                                   "--convert-to-eur"};
  Outcome out;
  const int status = waitStatus(spawn(args, e.root() + "/stderr.txt"));
  out.killed = status != 0;
  int converted = 0;
  const DataFiles dm = dmFiles(false), eur = dmFiles(true);
  for (const auto& [name, bytes] : dm) {
    const std::string now = e.readFk(name);
    if (now == eur.at(name) && now != bytes) ++converted;
    else if (now != bytes) out.why += name + " torn; ";
  }
  const bool marked = e.readFk("EURO.RDM").rfind("umgerechnet", 0) == 0;
  if (marked && converted != static_cast<int>(dm.size())) out.why += "marked with files unconverted; ";
  // The next run finishes it: every file converted once.
  if (waitStatus(spawn({ORV_BINARY, "--drive-c", e.root() + "/C", "--date", "14.07.1995", "--convert-to-eur"},
                       e.root() + "/stderr2.txt")) != 0)
    out.why += "the next run failed: " + slurpFile(e.root() + "/stderr2.txt");
  for (const auto& [name, bytes] : eur)
    if (e.readFk(name) != bytes) out.why += name + " not converted exactly once; ";
  if (e.readFk("EURO.RDM").rfind("umgerechnet", 0) != 0) out.why += "not marked at the end; ";
  return out;
}

TEST(EuroConversionKills, EveryFileOldOrConvertedAndTheMarkLast) {
  if (!haveCommand("strace")) GTEST_SKIP() << "strace is not installed";
  int kills = 0;
  for (const char* call : {"rename", "fsync", "write"}) {
    for (int n = 1; n < 60; ++n) {
      const Outcome o = killAt(call, n);
      EXPECT_EQ(o.why, "") << call << " " << n;
      if (!o.killed) break;
      ++kills;
    }
  }
  EXPECT_GT(kills, 10);
}

}  // namespace
}  // namespace orv::test::rel
