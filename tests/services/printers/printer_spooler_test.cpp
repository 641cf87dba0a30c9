#include "services/printers/printer_spooler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "printing/document_keys.h"
#include "services/core/control.h"
#include "services/platform.h"
#include "services/print/printer.h"
#include "services/printers/printers.h"
#include "services/text/cp437.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// A folder of stand-ins for lp and lpstat, first on PATH while the test runs.
// Each call of the stand-in lp appends its arguments, one "[arg]" a line, and
// then its standard input to the log.
class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orv-lp-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    bin_ = root_ + "/bin";
    log_ = root_ + "/log";
    fs::create_directories(bin_);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
    lpstat("exit 0\n");
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void script(const std::string& name, const std::string& body) {
    std::string path = bin_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
  }
  // A stand-in lpstat: the spooler runs, and `queue_check` answers "-p QUEUE".
  void lpstat(const std::string& queue_check) {
    script("lpstat", "if [ \"$1\" = -r ]; then echo 'scheduler is running'; exit 0; fi\n" + queue_check);
  }
  void recordingLp() {
    script("lp", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + log_ + "'\ncat >> '" + log_ +
                     "'\necho '<end>' >> '" + log_ + "'\n");
  }
  void refusingLp() { script("lp", "cat > /dev/null\necho 'lp: Error - no default destination' >&2\nexit 1\n"); }
  std::string log() const { return fileBytes(log_); }

  std::string root_, bin_, log_, old_path_;
  FakePlatform fp_;
};

std::string line(const char* utf8) { return cp437(utf8) + "\r\n"; }

TEST_F(Spooler, AJobGoesToLpAsUtf8TextWithAFormFeedBetweenSheets) {
  recordingLp();
  std::string error;
  auto printer = makePrinter("lp-text", error);
  ASSERT_TRUE(printer) << error;
  printer->setJobTitle(cp437("Rechnung 42"));
  printer->newSheet();  // the first sheet: no form feed before it
  ASSERT_TRUE(printer->send(line("")));
  ASSERT_TRUE(printer->send(line("Jürgen Weiß, Große Straße 12")));
  printer->newSheet();
  ASSERT_TRUE(printer->send(line("             Ü b e r t r a g        325.00")));
  EXPECT_EQ(log(), "") << "nothing goes to lp before the job ends";
  ASSERT_TRUE(printer->endJob());
  EXPECT_EQ(log(),
            "[-t]\n[Rechnung 42]\n\r\nJürgen Weiß, Große Straße 12\r\n\f"
            "             Ü b e r t r a g        325.00\r\n<end>\n");

  // The next job has its own title, or the program's name when none is given.
  ASSERT_TRUE(printer->send(line("Mahnliste")));
  ASSERT_TRUE(printer->endJob());
  EXPECT_NE(log().find("[-t]\n[ORVANTIKUS PC]\nMahnliste\r\n<end>\n"), std::string::npos) << log();
}

TEST_F(Spooler, AQueueIsNamedAndTheTitlePassesAsItStands) {
  recordingLp();
  lpstat("[ \"$1\" = -p ] && [ \"$2\" = Buero-Laser ]\n");
  std::string error;
  auto printer = makePrinter("lp-text:Buero-Laser", error);
  ASSERT_TRUE(printer) << error;
  // No shell sees the title: quotes, semicolons and $ reach lp unchanged.
  printer->setJobTitle("Rechnung \"42\"; rm -rf $HOME `x`");
  ASSERT_TRUE(printer->send("x\r\n"));
  ASSERT_TRUE(printer->endJob());
  EXPECT_EQ(log(), "[-d]\n[Buero-Laser]\n[-t]\n[Rechnung \"42\"; rm -rf $HOME `x`]\nx\r\n<end>\n");
}

TEST_F(Spooler, NotReadyWithoutLpOrWithAQueueLpstatDenies) {
  ::setenv("PATH", bin_.c_str(), 1);  // whatever the machine has installed
  std::string error;
  auto printer = makePrinter("lp", error);
  ASSERT_TRUE(printer) << error;
  EXPECT_FALSE(printer->ready()) << "no lp on PATH";
  EXPECT_FALSE(printer->send("x\r\n"));

  // Through the printer service: output fails as "not ready".
  platform().printer = printer.get();
  EXPECT_THROW(printerOutput("x\r\n"), Failure);
  printerEndJob();
  platform().printer = &fp_;

  ::setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
  recordingLp();
  EXPECT_TRUE(printer->ready());
  lpstat("echo 'lpstat: Invalid destination name in list \"Keller\"' >&2\nexit 1\n");
  auto queue = makePrinter("lp:Keller", error);
  ASSERT_TRUE(queue) << error;
  EXPECT_FALSE(queue->ready());
  EXPECT_FALSE(queue->send("x\r\n"));
  EXPECT_EQ(log(), "");
}

// lp refuses the job when it ends: the job is kept, the next printout finds
// the printer not ready (so the not-ready alert comes up), and once lp takes
// jobs again the kept one goes first.
TEST_F(Spooler, ARefusedJobIsKeptAndSpooledBeforeTheNextOne) {
  refusingLp();
  auto printer = makeSpoolerPrinter("", false);
  printer->setJobTitle("Rechnung 1");
  ASSERT_TRUE(printer->send("erste\r\n"));
  EXPECT_FALSE(printer->endJob());
  EXPECT_FALSE(printer->ready());
  EXPECT_FALSE(printer->send("\r\n"));  // the probe line of the next printout

  recordingLp();
  printer->setJobTitle("Rechnung 2");
  ASSERT_TRUE(printer->send("zweite\r\n"));
  EXPECT_EQ(log(), "[-t]\n[Rechnung 1]\nerste\r\n<end>\n");
  ASSERT_TRUE(printer->endJob());
  EXPECT_EQ(log(), "[-t]\n[Rechnung 1]\nerste\r\n<end>\n[-t]\n[Rechnung 2]\nzweite\r\n<end>\n");
}

TEST_F(Spooler, AJobStillRefusedAtTheEndGoesToStandardError) {
  refusingLp();
  auto printer = makeSpoolerPrinter("", false);
  ASSERT_TRUE(printer->send(line("Übertrag 325,00")));
  ::testing::internal::CaptureStderr();
  printer.reset();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("lp hat den Druckauftrag \"ORVANTIKUS PC\" nicht angenommen"), std::string::npos) << err;
  EXPECT_NE(err.find("Übertrag 325,00"), std::string::npos) << err;
}

// The real program with --printer lp-text: an invoice goes to the stand-in lp
// as UTF-8 text before the end-of-print question; without lp on PATH the
// print start shows the not-ready alert.
TEST_F(Spooler, TheProgramPrintsThroughLpAndAlertsWithoutIt) {
  const std::string keys = documentKeys('r', numberedLineKeys(1)) + "2{RET}{SNAP}{RET}{RET}";
  E2E to_file;
  to_file.run(keys);
  ASSERT_NE(to_file.printer.find("Posten 1"), std::string::npos) << utf8(to_file.printer);

  recordingLp();
  E2E e;
  e.run(keys, "14.07.1995", "09:00:00", {"--printer", "lp-text"});
  EXPECT_EQ(log(), "[-t]\n[Rechnung 95-00001]\n" + utf8(to_file.printer) + "<end>\n") << e.stderr_text;

  fs::remove(bin_ + "/lp");
  ::setenv("PATH", bin_.c_str(), 1);
  E2E missing;
  missing.run(keys, "14.07.1995", "09:00:00", {"--printer", "lp-text"});
  ASSERT_GE(missing.snaps.size(), 1u);
  EXPECT_NE(missing.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos)
      << missing.snaps[0].all();
}

// With --printer lp the spooler gets the very PDF the pdf: printer writes.
TEST_F(Spooler, LpGetsThePdfOfThePdfPrinter) {
  const std::string keys = documentKeys('r', numberedLineKeys(2)) + "2{RET}{RET}{RET}{RET}{RET}";
  E2E to_pdf;
  const std::string dir = to_pdf.root() + "/print";
  to_pdf.run(keys, "14.07.1995", "09:00:00", {"--printer", "pdf:" + dir});
  std::string pdf_name;
  for (auto& f : fs::directory_iterator(dir))
    if (f.path().extension() == ".pdf") pdf_name = f.path().string();
  ASSERT_FALSE(pdf_name.empty()) << to_pdf.stderr_text;

  script("lp", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + log_ + "'\ncat > '" + root_ + "/job'\n");
  E2E e;
  e.run(keys, "14.07.1995", "09:00:00", {"--printer", "lp"});
  EXPECT_EQ(log(), "[-t]\n[Rechnung 95-00001]\n[-o]\n[document-format=application/pdf]\n") << e.stderr_text;
  EXPECT_EQ(fileBytes(root_ + "/job").substr(0, 5), "%PDF-");
  EXPECT_EQ(fileBytes(root_ + "/job"), fileBytes(pdf_name));
}

// The spooler refuses the invoice: the end of printing shows the not-ready
// alert instead of saying that all data went to the printer, standard error
// has lp's reason, and while lp still refuses the program starts afresh
// (never the program error alert).
TEST_F(Spooler, ARefusedInvoiceBringsTheNotReadyAlertAtOnce) {
  refusingLp();
  E2E e;
  e.run(documentKeys('r', numberedLineKeys(1)) + "2{RET}{RET}{RET}{RET}{SNAP}{RET}", "14.07.1995", "09:00:00",
        {"--printer", "lp"});
  ASSERT_GE(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos) << e.snaps[0].all();
  for (const auto& snap : e.snaps) {
    EXPECT_EQ(snap.all().find("Alle Daten an den Drucker"), std::string::npos) << snap.all();
    EXPECT_EQ(snap.all().find("Programmfehler"), std::string::npos) << snap.all();
  }
  EXPECT_NE(e.snaps.back().all().find("E= Einstellung"), std::string::npos) << e.snaps.back().all();
  EXPECT_NE(e.stderr_text.find("orvantikus: Drucker nicht bereit: lp hat den Druckauftrag \"Rechnung 95-00001\" "
                               "abgelehnt: lp: Error - no default destination\n"),
            std::string::npos)
      << e.stderr_text;
  EXPECT_NE(e.stderr_text.find("Posten 1"), std::string::npos) << "the kept job at the end";
}

// The spooler does not run: the print start's not-ready alert, the cause on
// standard error, and after the alert a fresh start, not the program error alert.
TEST_F(Spooler, ASpoolerThatIsDownNeverLeadsToTheProgramErrorAlert) {
  recordingLp();
  script("lpstat", "[ \"$1\" = -r ] && echo 'scheduler is not running'\nexit 0\n");
  E2E e;
  e.run(documentKeys('r', numberedLineKeys(1)) + "2{RET}{SNAP}{RET}", "14.07.1995", "09:00:00",
        {"--printer", "lp:Buero"});
  ASSERT_GE(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos) << e.snaps[0].all();
  for (const auto& snap : e.snaps) EXPECT_EQ(snap.all().find("Programmfehler"), std::string::npos) << snap.all();
  EXPECT_NE(e.snaps.back().all().find("E= Einstellung"), std::string::npos) << e.snaps.back().all();
  EXPECT_NE(e.stderr_text.find("orvantikus: Drucker nicht bereit: der Druckspooler (cupsd) läuft nicht\n"),
            std::string::npos)
      << e.stderr_text;
  EXPECT_EQ(log(), "");
}

// An lp that never returns (and a program it started) is ended after the
// time limit: the not-ready alert, the limit named on standard error, and the
// program goes on.
TEST_F(Spooler, AnLpThatNeverReturnsIsEndedAtTheTimeLimit) {
  script("lp", "cat > /dev/null\nsleep 600 &\nsleep 600\n");
  ::setenv("ORV_LP_TIMEOUT", "1", 1);
  E2E e;
  const auto start = std::chrono::steady_clock::now();
  e.run(documentKeys('r', numberedLineKeys(1)) + "2{RET}{RET}{RET}{RET}{SNAP}{RET}", "14.07.1995", "09:00:00",
        {"--printer", "lp"});
  const auto took = std::chrono::steady_clock::now() - start;
  ::unsetenv("ORV_LP_TIMEOUT");
  ASSERT_GE(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.stderr_text.find("orvantikus: Drucker nicht bereit: lp: keine Antwort nach 1 Sekunde, abgebrochen\n"),
            std::string::npos)
      << e.stderr_text;
  EXPECT_LT(took, std::chrono::seconds(60));
}

TEST(SpoolerSpec, QueueNamesThatReachLpAsTheyStand) {
  struct Case {
    const char* target;
    bool ok;
  } cases[] = {
      {"lp", true},
      {"lp:office", true},
      {"lp:HP_LaserJet-4.1", true},
      {"lp:laser/duplex", true},
      {"lp:", false},
      {"lp:-x", false},
      {"lp:a b", false},
      {"lp:a;b", false},
      {"lp:$(x)", false},
      {"lpx", false},
      {"lp-text", true},
      {"lp-text:office", true},
      {"lp-text:", false},
      {"lp-text:-x", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(makePrinter(c.target, error) != nullptr, c.ok) << c.target << " " << error;
  }
}

TEST(SpoolerRun, ExitStatusAndInputWithoutAShell) {
  char tmpl[] = "/tmp/orv-run-XXXXXX";
  std::string dir = ::mkdtemp(tmpl);
  EXPECT_TRUE(runWithInput("/bin/sh", {"sh", "-c", "read a; [ \"$a\" = \"ein * Stern\" ]"}, "ein * Stern\n"));
  EXPECT_FALSE(runWithInput("/bin/sh", {"sh", "-c", "exit 3"}, ""));
  EXPECT_FALSE(runWithInput(dir + "/missing", {"missing"}, ""));
  EXPECT_EQ(findOnPath("sh").empty(), false);
  EXPECT_EQ(findOnPath("orv-no-such-program"), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
