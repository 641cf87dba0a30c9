// The lp printer against a real CUPS scheduler: a private cupsd on a socket in
// a folder of the test's own, with a cups-pdf queue that is kept paused, so
// that every job stays in the scheduler's spool folder as lp handed it over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "printing/document_keys.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// lpadmin needs this file for the queue. It is also in the list of tools in SetUp, so a machine
// without cups-pdf skips the test.
constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// Returns what the command printed, or nothing if it could not be started. The exit status is
// dropped, so callers look for a word in the text.
std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Gives a test its own scheduler: SetUp writes the configuration, starts cupsd and makes the
// queue, and TearDown undoes this in reverse. Where a step is not possible on the machine, the
// test is skipped instead of failing.
class Cups : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/sbin/cupsdisable", "/usr/sbin/cupsreject",
                             "/usr/bin/lp", "/usr/bin/lpstat", kPpd})
      if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
    // mkdtemp writes the final name into this buffer, so it has to be a writable array.
    char tmpl[] = "/tmp/orv-cups-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    for (const char* sub : {"spool", "tmp", "cache", "state", "log"}) fs::create_directory(dir_ / sub);
    // Listening on a socket in the folder alone keeps clear of a scheduler the machine may already
    // run. PreserveJobFiles keeps the documents for spooledDocuments to read.
    std::ofstream(dir_ / "cupsd.conf") << "Listen " << (dir_ / "cups.sock").string() << "\n"
                                       << "LogLevel warn\nWebInterface No\nBrowsing No\nPreserveJobFiles Yes\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                          "</Policy>\n";
    // What the scheduler writes goes into the test folder; its programs and data come from the
    // installed CUPS.
    std::ofstream(dir_ / "cups-files.conf")
        << "ServerRoot " << dir_.string() << "\nRequestRoot " << (dir_ / "spool").string() << "\nTempDir "
        << (dir_ / "tmp").string() << "\nCacheDir " << (dir_ / "cache").string() << "\nStateDir "
        << (dir_ / "state").string() << "\nErrorLog " << (dir_ / "log/error_log").string() << "\nAccessLog "
        << (dir_ / "log/access_log").string() << "\nPageLog " << (dir_ / "log/page_log").string()
        << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n";
    // CUPS_SERVER sends lp, lpstat and the program under test to the private socket, as child
    // processes inherit it. The flag tells a variable that was unset from one that was empty, so
    // that TearDown can restore either.
    const char* old = std::getenv("CUPS_SERVER");
    old_server_ = old ? old : "";
    had_server_ = old != nullptr;
    ::setenv("CUPS_SERVER", (dir_ / "cups.sock").c_str(), 1);
    // With -f cupsd stays in the foreground, so this process number remains that of the scheduler
    // and can be waited for and stopped.
    cupsd_ = ::fork();
    if (cupsd_ == 0) {
      std::freopen("/dev/null", "w", stdout);
      // Kept in a file because the skip message below quotes it.
      std::freopen((dir_ / "log/cupsd.out").c_str(), "w", stderr);
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (dir_ / "cupsd.conf").c_str(), "-s",
              (dir_ / "cups-files.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A guard for a scheduler that does not come up, not a measure of speed.
    for (int i = 0; i < 150 && commandOutput("LC_ALL=C lpstat -r").find("scheduler is running") == std::string::npos;
         ++i) {
      if (::waitpid(cupsd_, nullptr, WNOHANG) == cupsd_) {  // it gave up (not allowed to run here)
        // The child has been collected and its number may be given to another process, so
        // stopCupsd must not signal it any more.
        cupsd_ = -1;
        break;
      }
      // 150 rounds with this pause wait at least 15 seconds before giving up.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Asked once more, because the loop also ends when cupsd has quit or the rounds are used up.
    if (commandOutput("LC_ALL=C lpstat -r").find("scheduler is running") == std::string::npos)
      GTEST_SKIP() << "cupsd cannot start here: " << fileBytes(dir_ / "log/cupsd.out")
                   << fileBytes(dir_ / "log/error_log");
    // A disabled queue still takes jobs but does not print them. The word "made" appears if both
    // commands succeeded.
    std::string made = commandOutput(std::string("lpadmin -p orvtest -E -v cups-pdf:/ -P ") + kPpd +
                                     " && cupsdisable orvtest && echo made");
    if (made.find("made") == std::string::npos) GTEST_SKIP() << "no cups-pdf queue: " << made;
  }
  void TearDown() override {
    // The scheduler has to end before its folder is deleted, since it still writes there.
    stopCupsd();
    if (had_server_)
      ::setenv("CUPS_SERVER", old_server_.c_str(), 1);
    else
      ::unsetenv("CUPS_SERVER");
    std::error_code ec;
    // The folder name is empty if SetUp skipped for a missing tool. The error code keeps a failed
    // deletion from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  void stopCupsd() {
    // Makes a second call harmless, as the test stops the scheduler itself and TearDown calls
    // again. It also keeps -1 away from kill, which would signal every process it may reach.
    if (cupsd_ <= 0) return;
    ::kill(cupsd_, SIGTERM);
    ::waitpid(cupsd_, nullptr, 0);
    cupsd_ = -1;
  }
  // The document files of the jobs the scheduler holds, in job order.
  std::vector<std::string> spooledDocuments() const {
    std::vector<fs::path> names;
    // CUPS names document files with a leading d and the control files of jobs with a leading c.
    for (auto& e : fs::directory_iterator(dir_ / "spool"))
      if (e.path().filename().string().rfind("d", 0) == 0) names.push_back(e.path());
    // A directory is read in no fixed order; the job number in the names is filled with zeros, so
    // sorting gives the job order.
    std::sort(names.begin(), names.end());
    std::vector<std::string> docs;
    for (auto& n : names) docs.push_back(fileBytes(n));
    return docs;
  }

  fs::path dir_;
  pid_t cupsd_ = -1;
  std::string old_server_;
  bool had_server_ = false;
};

// lp:QUEUE hands the scheduler the PDF the pdf: printer writes; a queue that
// does not accept jobs brings the not-ready alert with lp's reason; a
// scheduler that is gone is named as the cause.
TEST_F(Cups, TheSchedulerGetsThePdfRefusesAndGoesAway) {
  // The same keys, date and time serve the first three runs, so that the PDF of the first can be
  // compared byte for byte with the spooled one.
  const std::string keys = documentKeys('r', numberedLineKeys(2)) + "2{RET}{RET}{RET}{RET}{SNAP}{RET}";
  E2E to_pdf;
  const std::string pdf_dir = to_pdf.root() + "/print";
  to_pdf.run(keys, "14.07.1995", "09:00:00", {"--printer", "pdf:" + pdf_dir});
  std::string pdf;
  for (auto& f : fs::directory_iterator(pdf_dir))
    if (f.path().extension() == ".pdf") pdf = fileBytes(f.path());
  // Stops here if no PDF was found, as the comparison below would have nothing to go by.
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-") << to_pdf.stderr_text;

  E2E e;
  e.run(keys, "14.07.1995", "09:00:00", {"--printer", "lp:orvtest"});
  EXPECT_EQ(e.stderr_text.find("orvantikus:"), std::string::npos) << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("Alle Daten an den Drucker"), std::string::npos) << e.snaps[0].all();
  auto docs = spooledDocuments();
  ASSERT_EQ(docs.size(), 1u);
  // The paused queue has not touched the job, so these are the bytes lp handed over.
  EXPECT_EQ(docs[0], pdf);
  EXPECT_NE(commandOutput("lpstat -o orvtest").find("orvtest-1"), std::string::npos);

  // The queue stops taking jobs.
  ASSERT_EQ(std::system("cupsreject orvtest"), 0);
  E2E refused;
  refused.run(keys, "14.07.1995", "09:00:00", {"--printer", "lp:orvtest"});
  ASSERT_GE(refused.snaps.size(), 1u);
  EXPECT_NE(refused.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos)
      << refused.snaps[0].all();
  // The expected text ends at "lp: " because the reason behind it is worded by lp itself.
  EXPECT_NE(refused.stderr_text.find("orvantikus: Drucker nicht bereit: lp hat den Druckauftrag \"Rechnung 95-00001\" "
                                     "abgelehnt: lp: "),
            std::string::npos)
      << refused.stderr_text;
  // Still the one job from before: the refused one left no document behind.
  EXPECT_EQ(spooledDocuments().size(), 1u);

  // The scheduler is gone.
  stopCupsd();
  // CUPS_SERVER still names the socket of the stopped scheduler, so lp cannot turn to another one.
  E2E gone;
  gone.run(documentKeys('r', numberedLineKeys(1)) + "2{RET}{SNAP}{RET}", "14.07.1995", "09:00:00",
           {"--printer", "lp:orvtest"});
  ASSERT_GE(gone.snaps.size(), 2u);
  EXPECT_NE(gone.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos);
  // A missing scheduler must show up as a printer that is not ready, not as a program error on any
  // of the screens.
  for (const auto& snap : gone.snaps) EXPECT_EQ(snap.all().find("Programmfehler"), std::string::npos) << snap.all();
  EXPECT_NE(gone.stderr_text.find("orvantikus: Drucker nicht bereit: der Druckspooler (cupsd) läuft nicht\n"),
            std::string::npos)
      << gone.stderr_text;
}

}  // namespace
}  // namespace orv::test
