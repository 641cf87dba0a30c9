// Two programs on one data folder, and the start-up sweep of temporaries:
// real processes of the headless binary.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "reliability/fault_injection.h"
#include "reliability/reliability_support.h"

namespace orv::test::rel {
namespace {

using namespace std::chrono_literals;

// Gives a file a last change long before any program start (or, `ahead`, an
// hour after now), without following a link.
void setChanged(const std::string& path, bool ahead = false) {
  timespec t[2] = {};
  t[0].tv_sec = t[1].tv_sec = ahead ? ::time(nullptr) + 3600 : 1000000000;
  ::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The first program: started on the folder, held (its key script is a FIFO
// it waits to read) until the test lets it go or kills it.
struct HeldProgram {
  pid_t pid = -1;
  std::string fifo;
  HeldProgram(const E2E& e, const std::string& drive_c) : fifo(e.root() + "/held.keys") {
    ::mkfifo(fifo.c_str(), 0644);
    pid = spawn({ORV_BINARY, "--ui", "headless", "--drive-c", drive_c, "--keys", fifo, "--screen",
                 e.root() + "/held.screen", "--printer", "file:" + e.root() + "/held.prn"},
                e.root() + "/held.err");
  }
  // Waits until it reads its key script, so past its own start-up sweep: a
  // writer can open the FIFO without waiting only once the reader is there.
  // The writer stays open, so the program waits on in its read.
  bool reading() {
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(10ms))
      if ((writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0) return true;
    return false;
  }
  // Ends it with an empty key script: status 3.
  int release() {
    if (writer < 0) writer = ::open(fifo.c_str(), O_WRONLY);
    ::close(writer);
    writer = -1;
    return waitStatus(pid);
  }
  ~HeldProgram() {
    if (writer >= 0) ::close(writer);
  }
  int writer = -1;
};

// Waits until the lock file names the program (it then holds the lock).
bool holdsLock(const std::string& drive_c, pid_t pid) {
  for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(10ms))
    if (slurpFile(drive_c + "/.orvantikus.lock") == std::to_string(pid) + "\n") return true;
  return false;
}

struct SecondRun {
  int status;
  std::string err;
};
SecondRun secondProgram(const E2E& e, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"timeout", "-k", "5", "20", ORV_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  const std::string err = e.root() + "/second.err";
  const int status = waitStatus(spawn(all, err));
  return {status, slurpFile(err)};
}

class SecondProgram : public ::testing::TestWithParam<const char*> {};

// While one program runs, another on the same folders is refused before it
// touches a file, however the folder is spelt; once the first ended (or was
// killed) the next one starts.
TEST_P(SecondProgram, IsRefusedWhileTheFirstRunsAndStartsAfterIt) {
  const std::string how_first_ends = GetParam();
  E2E e;
  resetInstallation(e);
  const std::string c = e.root() + "/C";
  ::symlink(c.c_str(), (e.root() + "/link").c_str());
  HeldProgram first(e, c);
  ASSERT_TRUE(holdsLock(c, first.pid)) << slurpFile(e.root() + "/held.err");
  ASSERT_TRUE(first.reading());
  // A leftover temporary that a start would sweep: it shows whether the
  // refused program touched the folder.
  const std::string leftover = fkDir(e) + "/.NUM.orv-tmp";
  spitFile(leftover, "4");
  setChanged(leftover);
  const Files before = filesIn(fkDir(e));
  const std::string by = "(Prozess " + std::to_string(first.pid) + ")";
  const std::vector<std::vector<std::string>> seconds = {
      {"--ui", "headless", "--drive-c", c, "--keys", "/dev/null"},
      {"--ui", "headless", "--drive-c", e.root() + "/./C/", "--keys", "/dev/null"},
      {"--ui", "headless", "--drive-c", e.root() + "//C", "--keys", "/dev/null"},
      {"--ui", "headless", "--drive-c", e.root() + "/link", "--keys", "/dev/null"},
      {"--ui", "headless", "--drive-c", e.root() + "/C/FK/..", "--keys", "/dev/null"},
      {"--drive-c", c, "--install"},
  };
  for (const auto& args : seconds) {
    const SecondRun r = secondProgram(e, args);
    const std::string where = args[args.size() - 3] + " " + args[args.size() - 2];
    EXPECT_EQ(r.status, 2) << where;
    EXPECT_TRUE(contains(r.err, "werden gerade von einem anderen Programm " + by + " benutzt"))
        << where << ": " << r.err;
    EXPECT_EQ(filesIn(fkDir(e)), before) << where;
  }
  if (how_first_ends == "kill")
    EXPECT_EQ((::kill(first.pid, SIGKILL), waitStatus(first.pid)), 128 + SIGKILL);
  else
    EXPECT_EQ(first.release(), 3);
  const SecondRun next = secondProgram(e, seconds[3]);
  EXPECT_EQ(next.status, 3) << next.err;
  EXPECT_FALSE(exists(leftover));
}

INSTANTIATE_TEST_SUITE_P(FirstEnds, SecondProgram, ::testing::Values("quit", "kill"));

// The sweep at start removes temporaries left by a dead program and nothing
// else: not a live print job, not one written after the start, never through
// a link, and nothing at all in a data folder that is a link out of drive C.
TEST(StartupSweep, RemovesOnlyDeadTemporariesInsideTheFolders) {
  E2E e;
  resetInstallation(e);
  const std::string outside = e.root() + "/outside", print = printDir(e), pdf = e.root() + "/pdf",
                    xml = e.root() + "/xml";
  fs::create_directories(outside);
  fs::create_directories(pdf);
  fs::create_directories(xml);
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  waitStatus(dead);
  struct Case {
    std::string path;
    bool removed;
  };
  const std::vector<Case> cases = {
      {fkDir(e) + "/.NUM.orv-tmp", true},                                     // of a replacement cut off
      {fkDir(e) + "/.MWST.orv-tmp", false},                                   // written after the start
      {fkDir(e) + "/.ADN.orv-tmp", false},                                    // a link: left, its target too
      {outside + "/victim", false},                                           // the link's target
      {print + "/.19950714-090000-001.txt.orv-tmp", true},                    // a dir: job cut off
      {print + "/.19950714-090000-002.txt.orv-tmp", false},                   // a dir: job still written
      {pdf + "/.job-" + std::to_string(dead) + "-AbCdEf", true},              // a PDF job of a dead program
      {pdf + "/.job-" + std::to_string(::getpid()) + "-AbCdEf", false},       // of a running one
      {xml + "/.einvoice-" + std::to_string(dead) + "-AbCdEf", true},         // an e-invoice of a dead program
      {xml + "/.einvoice-" + std::to_string(::getpid()) + "-AbCdEf", false},  // of a running one
      {xml + "/.einvoice-AbCdEf", true},                                      // of a version without the id
      {xml + "/19950714-090000-001.xml", false},                              // a placed e-invoice
  };
  for (const auto& c : cases)
    if (c.path.find(".ADN") == std::string::npos) spitFile(c.path, "x");
  ::symlink((outside + "/victim").c_str(), (fkDir(e) + "/.ADN.orv-tmp").c_str());
  for (const auto& c : cases) setChanged(c.path, c.path.find(".MWST") != std::string::npos);
  const int live_job = ::open(cases[5].path.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(live_job, LOCK_EX), 0);
  spitFile(e.root() + "/platform.conf", "currency = EUR\neinvoice = " + xml + "\n");
  for (const std::string& printer : {"dir:" + print, "pdf:" + pdf})
    EXPECT_EQ(runProgram(e, "", {{}, printer, 20}).status, 3);
  fs::remove(e.root() + "/platform.conf");
  ::close(live_job);
  for (const auto& c : cases) EXPECT_EQ(exists(c.path), !c.removed) << c.path;

  // C:\FK a link to a folder outside the drive: refused, nothing swept there.
  const std::string moved = e.root() + "/elsewhere";
  fs::rename(fkDir(e), moved);
  ::symlink(moved.c_str(), fkDir(e).c_str());
  spitFile(moved + "/.NUM.orv-tmp", "x");
  setChanged(moved + "/.NUM.orv-tmp");
  EXPECT_EQ(runProgram(e, "", {{}, "", 20}).status, 3);
  EXPECT_TRUE(exists(moved + "/.NUM.orv-tmp"));
}

}  // namespace
}  // namespace orv::test::rel

namespace orv::test::rel {
namespace {

// The lock held by a process that has not written its id (a first start an
// instant ago) or over an ended program's id: the refusal still names the
// holder, as the kernel's list of locks has it.
TEST(SecondProgram, TheRefusalAlwaysNamesTheHoldersId) {
  if (std::system("command -v flock >/dev/null 2>&1") != 0) GTEST_SKIP() << "flock(1) is not installed";
  // "1": a living process, but not the holder.
  for (const std::string stale : {"", "999999999\n", "1\n"}) {
    E2E e;
    const std::string c = e.root() + "/C";
    const std::string lock = c + "/.orvantikus.lock";
    spitFile(lock, stale);
    const pid_t holder = spawn({"flock", lock, "sleep", "30"}, e.root() + "/holder.err");
    // Held once the lock is listed for it.
    bool held = false;
    for (auto until = std::chrono::steady_clock::now() + 10s; !held && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(10ms))
      held = contains(slurpFile("/proc/locks"), " " + std::to_string(holder) + " ");
    ASSERT_TRUE(held);
    const SecondRun r = secondProgram(e, {"--ui", "headless", "--drive-c", c, "--keys", "/dev/null"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(contains(r.err, "(Prozess " + std::to_string(holder) + ")"))
        << "lock file \"" << stale << "\": " << r.err;
    ::kill(holder, SIGKILL);
    waitStatus(holder);
  }
}

}  // namespace
}  // namespace orv::test::rel
