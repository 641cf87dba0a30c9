#include "services/printers/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/printers/printers.h"
#include "services/text/cp437.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "journal.txt") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One rule names the job files of every printer kind that writes them.
TEST(JobNames, OneRuleForEveryKind) {
  struct Case {
    const char* title;  // UTF-8
    const char* part;
  } cases[] = {
      {"Rechnung 42", "Rechnung-42"},
      {"Angebot  Nr.: 95-00345", "Angebot-Nr-95-00345"},
      {"Beleg   ", "Beleg"},
      {"Auftragsbestätigung 95-00001", "Auftragsbestaetigung-95-00001"},
      {"Größe Übertrag für Jörg", "Groesse-Uebertrag-fuer-Joerg"},
      {"../../etc/passwd", "etc-passwd"},
      {"Maler_Müller/Köln", "Maler-Mueller-Koeln"},
      {" -/ ", ""},
      {"", ""},
      {"Sehr langer Titel eines Druckauftrags mit vielen Worten", "Sehr-langer-Titel-eines-Druckauftrags-mi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jobFileTitle(cp437(c.title)), c.part) << c.title;
    for (const char* ext : {"pdf", "txt"}) {
      const std::string stem = std::string("20261222-142501-007") + (*c.part ? "-" : "") + c.part;
      EXPECT_EQ(jobFileName({2026, 12, 22, 14, 25, 1}, 7, cp437(c.title), ext), stem + "." + ext) << c.title;
    }
  }
  EXPECT_EQ(jobFileName({1995, 7, 4, 9, 0, 0}, 12, "", "txt"), "19950704-090000-012.txt");
  std::vector<std::string> names{jobFileName({2026, 1, 2, 0, 0, 0}, 1, "Zeta", "pdf"),
                                 jobFileName({2025, 12, 31, 23, 59, 59}, 2, "Alpha", "pdf"),
                                 jobFileName({2026, 1, 2, 0, 0, 0}, 2, "Alpha", "pdf")};
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{names[1], names[0], names[2]}));
}

// The text form: a form feed at each new sheet that follows printed bytes
// (only where asked for).
TEST(JobText, FormFeedsBetweenPrintedSheets) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::size_t> sheet_starts;
    std::string text;
  } cases[] = {
      {"one sheet", cp437("Müller") + "\r\n", {}, "Müller\r\n"},
      {"two sheets", "A\r\nB\r\n", {3}, "A\r\n\fB\r\n"},
      {"a sheet start before any byte", "A\r\n", {0}, "A\r\n"},
      {"two starts at one place", "A\r\nB", {3, 3}, "A\r\n\fB"},
      {"a start at the end", "A\r\n", {3}, "A\r\n\f"},
  };
  for (const Case& c : cases) {
    PrintJob job;
    job.bytes = c.bytes;
    job.sheet_starts = c.sheet_starts;
    EXPECT_EQ(printJobText(job, true), c.text) << c.what;
    std::string plain = c.text;
    std::erase(plain, '\f');
    EXPECT_EQ(printJobText(job, false), plain) << c.what;
  }
}

class JobFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orv-job-XXXXXX";
    root_ = ::mkdtemp(tmpl);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The folder of jobs goes away (a file in its place: even root cannot write there).
  void blockFolder(const std::string& dir) {
    fs::rename(dir, root_ + "/away");
    std::ofstream(dir) << "in the way";
  }
  void unblockFolder(const std::string& dir) {
    fs::remove(dir);
    fs::rename(root_ + "/away", dir);
  }
  std::string root_;
  FakePlatform fp_;  // the clock: 14.07.1995 09:05:30
};

// A dir: job that cannot be written is kept; the printer is not ready until
// the folder takes it again, and then the kept job is written first.
TEST_F(JobFolder, ADirJobThatCannotBeWrittenIsKeptAndWrittenFirstLater) {
  const std::string dir = root_ + "/print";
  std::string error;
  auto printer = makePrinter("dir:" + dir, error);
  ASSERT_TRUE(printer) << error;
  printer->setJobTitle(cp437("Rechnung für Müller"));
  ASSERT_TRUE(printer->send(cp437("Rechnung für Müller") + "\r\n"));
  blockFolder(dir);
  EXPECT_FALSE(printer->endJob());
  EXPECT_FALSE(printer->ready());
  EXPECT_FALSE(printer->send("Brief\r\n"));
  unblockFolder(dir);
  ASSERT_TRUE(printer->send("Brief\r\n"));
  ASSERT_TRUE(printer->endJob());
  ASSERT_EQ(namesIn(dir),
            (std::vector<std::string>{"19950714-090530-001-Rechnung-fuer-Mueller.txt", "19950714-090530-002.txt"}));
  EXPECT_EQ(fileBytes(dir + "/19950714-090530-001-Rechnung-fuer-Mueller.txt"), "Rechnung für Müller\r\n");
  EXPECT_EQ(fileBytes(dir + "/19950714-090530-002.txt"), "Brief\r\n");
}

// A job still unwritten when the printer goes is told on standard error with
// its text; the job names of both folder printers continue from the highest
// number of that second already in the folder.
TEST_F(JobFolder, TheFolderPrintersNameAlikeAndReportALostJob) {
  for (const char* kind : {"dir", "pdf"}) {
    const std::string dir = root_ + "/" + kind;
    fs::create_directories(dir);
    std::ofstream(dir + "/19950714-090530-004-Angebot.pdf") << "an earlier run's job";
    std::string error;
    auto printer = makePrinter(std::string(kind) + ":" + dir, error);
    ASSERT_TRUE(printer) << error;
    printer->setJobTitle(cp437("Auftragsbestätigung 95-00001"));
    ASSERT_TRUE(printer->send("eins\r\n"));
    ASSERT_TRUE(printer->endJob());
    const std::string ext = kind == std::string("dir") ? ".txt" : ".pdf";
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"19950714-090530-004-Angebot.pdf",
                                                      "19950714-090530-005-Auftragsbestaetigung-95-00001" + ext}))
        << kind;

    ASSERT_TRUE(printer->send(cp437("Übertrag 325,00") + "\r\n"));
    blockFolder(dir);
    ::testing::internal::CaptureStderr();
    printer.reset();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Der Druckauftrag vom 14.07.1995 09:05:30 konnte nicht"), std::string::npos) << kind << err;
    EXPECT_NE(err.find(" geschrieben werden. Sein Text:\nÜbertrag 325,00\r\n"), std::string::npos) << kind << err;
    unblockFolder(dir);
  }
}

}  // namespace
}  // namespace orv::test
