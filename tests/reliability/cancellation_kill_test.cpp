// A cancellation killed at each write, flush and rename of its run (strace
// kills the program exactly there): either no cancellation (the register
// without it, the open item there) or, after the next start, a whole one
// (its record and the open item gone); never an open item removed without
// its record, and the journal always passes --verify-journal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "../printing/document_keys.h"
#include "flow/dunning_file.h"
#include "flow/invoice_register.h"
#include "support/e2e.h"
#include "support/key_steps.h"
#include "support/seller_fixture.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Issues one invoice, keeps the installation's files in memory and counts with strace how often an
// undisturbed cancellation makes each call in kCalls. Nested loops then put the files back, rerun
// the cancellation with SIGKILL at the n-th call of one kind, start the program again and compare
// register, open items and journal. The counting run and the killed runs share cancelCommand, so
// that the counts fit as kill points. restore has to come before each kill, because the run before
// it has changed the files.
const std::string kSeller = sellerData("Kein Ausweis");
const char* const kCalls = "write,pwrite64,fsync,fdatasync,ftruncate,rename,renameat,renameat2";

// Makes one shell word of s, which must hold no single quote itself, as none is escaped.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string options(const E2E& e) {
  const std::string dir = e.root() + "/print";
  return " --drive-c " + quoted(e.root() + "/C") + " --currency EUR --einvoice " + quoted(dir) + " --printer " +
         quoted("pdf:" + dir);
}

// LeakSanitizer cannot work under ptrace (sanitizer builds only).
const std::string kUntracedLeaks = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";

std::string cancelCommand(const E2E& e) {
  return std::string(" ") + quoted(ORV_BINARY) + options(e) +
         " --date 20.07.1995 --time 10:00:00 --cancel-invoice 95-00001 --reason Doppelt";
}

using Files = std::map<std::string, std::string>;

// Keys are paths relative to root, the form restore needs to write them back. Only regular files
// are kept, so an empty folder is not in the snapshot.
Files filesOf(const std::string& root) {
  Files out;
  for (auto& f : fs::recursive_directory_iterator(root))
    if (f.is_regular_file()) out[fs::relative(f.path(), root).string()] = fileBytes(f.path().string());
  return out;
}

// Both folders go first, or files newly made by a killed run would survive into the next one.
void restore(const E2E& e, const Files& files) {
  for (const char* dir : {"/C", "/print"}) fs::remove_all(e.root() + dir);
  for (const auto& [name, bytes] : files) {
    const fs::path p = fs::path(e.root()) / name;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the program starts.
    std::ofstream(p, std::ios::binary) << bytes;
  }
}

bool openItemOf(const E2E& e, std::int32_t number) {
  const std::string bytes = e.readFk("MAHN.RDM");
  // Steps in whole records; a shorter rest at the end of the file is ignored.
  for (std::size_t at = 0; at + kDunningRecordLen <= bytes.size(); at += kDunningRecordLen) {
    const DunningRecord r = dunningRecordFromBytes(bytes.substr(at, kDunningRecordLen));
    // A slot whose date starts with kFreeSlotDate counts as free, whatever invoice number it still
    // holds.
    if (r.invoice_date.compare(0, 10, kFreeSlotDate) != 0 && r.invoice_number == number) return true;
  }
  return false;
}

// How often the undisturbed run makes each of the calls.
std::map<std::string, int> callCounts(const std::string& log) {
  std::map<std::string, int> counts;
  std::istringstream in(log);
  // With -f, strace may put the process id in front: "1234 fsync(5) = 0" counts as fsync. A "<...
  // fsync resumed>" line does not match, so an interrupted call counts once.
  const std::regex call("^(?:\\d+ +)?([a-z0-9_]+)\\(");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, call)) ++counts[m[1]];
  return counts;
}

TEST(CancellationKilled, AtEachWriteLeavesNoneOrAWholeOne) {
  std::string out;
  if (shellCommand("strace -qq -o /dev/null true", out) != 0) GTEST_SKIP() << "strace is not available";
  E2E e;
  e.writeFk("MWST", "3\r\n14\r\n19\r\n27\r\n5\r\n");
  e.writeFk("ERECH.RDM", kSeller);
  const std::string invoice = documentKeys('r', lineKeys({"01.07.95", "Montage", "10", "6", "45,5"}) +
                                                    lineKeys({"", "Fliesen", "12,5", "3", "12,56"})) +
                              "2" + pickButton(1) + pickButton(2, 2) + pickButton(2) + pickButton(1) + "q";
  const std::string dir = e.root() + "/print";
  ASSERT_EQ(
      e.run(invoice, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", dir, "--printer", "pdf:" + dir}), 0)
      << e.stderr_text;
  // Without an open item at the start, the later checks for its removal would prove nothing.
  ASSERT_TRUE(openItemOf(e, 1));
  Files installed = filesOf(e.root());
  installed.erase("C/.orvantikus.lock");

  const std::string log = e.root() + "/../" + fs::path(e.root()).filename().string() + "-strace.log";
  ASSERT_EQ(shellCommand(kUntracedLeaks + "strace -f -qq -o " + quoted(log) + " -e trace=" + kCalls + cancelCommand(e), out), 0) << out;
  const auto counts = callCounts(fileBytes(log));
  fs::remove(log);
  // Guards against a trace that caught next to nothing, with which the loops would pass after
  // hardly a kill.
  ASSERT_GT(counts.at("fsync"), 2);

  int runs = 0, whole = 0;
  for (const auto& [syscall, count] : counts) {
    for (int n = 1; n <= count; ++n) {
      const std::string where = "killed at " + syscall + " " + std::to_string(n);
      restore(e, installed);
      const int status = shellCommand(kUntracedLeaks + "strace -f -qq -o /dev/null -e trace=" + syscall + " -e inject=" + syscall +
                                          ":signal=SIGKILL:when=" + std::to_string(n) + cancelCommand(e),
                                      out);
      ++runs;
      // Read before the next start, while the files are as the kill left them: one record means no
      // cancellation yet, two mean it was recorded.
      const auto killed = registerRecords(e.readFk("REGISTER.RDM"));
      ASSERT_FALSE(killed.empty()) << where;
      // Never an open item removed without the cancellation's record.
      if (killed.size() == 1) EXPECT_TRUE(openItemOf(e, 1)) << where << " (status " << status << ")";
      // The next start settles the books.
      EXPECT_EQ(shellCommand(std::string(quoted(ORV_BINARY)) + options(e) + " --ui headless --keys /dev/null", out), 3)
          << where << ": " << out;
      const auto records = registerRecords(e.readFk("REGISTER.RDM"));
      // The next start may bring the open item in line with the register, but may neither add nor
      // drop a register record.
      ASSERT_EQ(records.size(), killed.size()) << where;
      if (records.size() == 2) {
        ++whole;
        EXPECT_EQ(records[1].kind, IssuedKind::Cancellation) << where;
        EXPECT_EQ(records[1].cancels, "95-00001") << where;
        EXPECT_FALSE(openItemOf(e, 1)) << where;
      } else {
        EXPECT_TRUE(openItemOf(e, 1)) << where;
      }
      EXPECT_EQ(shellCommand(std::string(quoted(ORV_BINARY)) + " --verify-journal " + quoted(dir), out), 0)
          << where << ": " << out;
    }
  }
  // At least one kill must fall after the record was written, or the branch for a whole
  // cancellation was never tried.
  EXPECT_GT(whole, 0);
  RecordProperty("runs", runs);
}

}  // namespace
}  // namespace orv::test
