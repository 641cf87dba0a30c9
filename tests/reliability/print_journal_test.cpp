// The chained journal of the pdf: printer and --verify-journal, with the real
// binary: invoices printed, then the folder changed as a forger would.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "reliability/fault_injection.h"
#include "reliability/reliability_support.h"
#include "services/text/sha256.h"

namespace orv::test::rel {
namespace {

struct Verdict {
  int status;
  std::string out;
};

Verdict verify(const std::string& dir) {
  Verdict v{-1, ""};
  FILE* p = ::popen(("'" + std::string(ORV_BINARY) + "' --verify-journal '" + dir + "' 2>&1").c_str(), "r");
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) v.out.append(buf, n);
  const int status = ::pclose(p);
  v.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return v;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

// Prints the invoice flow's invoice into `dir` on a fresh copy of the installation.
void printInvoice(const E2E& e, const std::string& dir) {
  resetInstallation(e);
  const ProgramRun r = runProgram(e, flowNamed("invoice").keys, {{}, "pdf:" + dir, 60});
  ASSERT_EQ(r.status, 3) << r.err;
}

class PrintJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e_.root() + "/pdf";
    fs::create_directories(dir_);
  }
  std::string journal() const { return slurpFile(dir_ + "/journal.txt"); }
  E2E e_;
  std::string dir_;
};

// Two invoices fit; each change of a PDF or of the journal is found at the
// first line that no longer fits.
TEST_F(PrintJournal, TwoInvoicesFitAndEveryChangeIsFound) {
  printInvoice(e_, dir_);
  printInvoice(e_, dir_);
  const auto lines = linesOf(journal());
  ASSERT_EQ(lines.size(), 2u) << journal();
  auto cols = [](const std::string& l) {
    std::vector<std::string> c(1);
    for (char ch : l) {
      if (ch == '\t')
        c.emplace_back();
      else
        c.back().push_back(ch);
    }
    return c;
  };
  ASSERT_EQ(cols(lines[0]).size(), 6u);
  EXPECT_EQ(cols(lines[0])[5], std::string(64, '0'));
  EXPECT_EQ(cols(lines[1])[5], sha256Hex(lines[0]));
  const Verdict good = verify(dir_);
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_TRUE(contains(good.out, "2 Zeilen, alle stimmig")) << good.out;

  const std::string pdf1 = dir_ + "/" + cols(lines[0])[1];
  const std::string original_pdf = slurpFile(pdf1), original_journal = journal();
  std::string altered_pdf = original_pdf;
  altered_pdf[altered_pdf.size() / 2] ^= 1;
  std::string retitled = lines[0];
  retitled.replace(retitled.rfind("Rechnung"), 8, "Rechnunk");  // the title column
  struct Case {
    const char* what;
    std::string journal, pdf;
    std::string line;  // "Zeile N" expected in the verdict
  };
  const std::vector<Case> cases = {
      {"a byte of the first PDF", original_journal, altered_pdf, "Zeile 1 "},
      {"the first line's title", joined({retitled, lines[1]}), original_pdf, "Zeile 2 "},
      {"the first line deleted", joined({lines[1]}), original_pdf, "Zeile 1 "},
      {"the second line's chain", joined({lines[0], lines[1].substr(0, lines[1].size() - 1) + "f"}), original_pdf,
       "Zeile 2 "},
      {"a line put in between", joined({lines[0], lines[0], lines[1]}), original_pdf, "Zeile 2 "},
      {"the last line cut short", original_journal.substr(0, original_journal.size() - 1), original_pdf, "Zeile 2 "},
  };
  for (const auto& c : cases) {
    spitFile(dir_ + "/journal.txt", c.journal);
    spitFile(pdf1, c.pdf);
    const Verdict v = verify(dir_);
    EXPECT_EQ(v.status, 1) << c.what << ": " << v.out;
    EXPECT_TRUE(contains(v.out, c.line)) << c.what << ": " << v.out;
  }
  fs::remove(pdf1);
  spitFile(dir_ + "/journal.txt", original_journal);
  EXPECT_EQ(verify(dir_).status, 1) << "a PDF removed";
  EXPECT_EQ(verify(e_.root() + "/none").status, 1) << "no journal";
  EXPECT_EQ(std::system(("'" + std::string(ORV_BINARY) + "' --verify-journal 2>/dev/null").c_str()) >> 8, 2);
}

// A journal of lines without the chain column goes on with its last line.
TEST_F(PrintJournal, AnOlderJournalIsContinued) {
  std::string old;
  for (const char* name : {"19950101-080000-001.pdf", "19950102-080000-001.pdf"}) {
    const std::string bytes = std::string("%PDF ") + name;
    spitFile(dir_ + "/" + name, bytes);
    old += std::string("1995-01-01T08:00:00\t") + name + "\t\t" + sha256Hex(bytes) + "\t" + sha256Hex("x") + "\n";
  }
  spitFile(dir_ + "/journal.txt", old);
  printInvoice(e_, dir_);
  const auto lines = linesOf(journal());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(journal().substr(0, old.size()), old);
  EXPECT_EQ(lines[2].substr(lines[2].size() - 64), sha256Hex(lines[1]));
  const Verdict v = verify(dir_);
  EXPECT_EQ(v.status, 0) << v.out;
}

// A journal that is a FIFO or a link: the printer is not ready (the error
// alert, the cause on standard error); nothing hangs, nothing is written
// through the link, no PDF is placed.
TEST_F(PrintJournal, AJournalThatIsNoPlainFileMakesThePrinterNotReady) {
  const std::string outside = e_.root() + "/outside.txt";
  spitFile(outside, "kept\n");
  for (const char* kind : {"fifo", "link", "dangling link"}) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string j = dir_ + "/journal.txt";
    if (std::string(kind) == "fifo") ::mkfifo(j.c_str(), 0644);
    if (std::string(kind) == "link") ::symlink(outside.c_str(), j.c_str());
    if (std::string(kind) == "dangling link") ::symlink((e_.root() + "/new.txt").c_str(), j.c_str());
    resetInstallation(e_);
    const ProgramRun r = runProgram(e_, withAlertSnapshots(flowNamed("invoice").keys), {{}, "pdf:" + dir_, 30});
    EXPECT_NE(r.status, 124) << kind << ": hangs";
    EXPECT_TRUE(sawGlobalAlert(r)) << kind;
    EXPECT_TRUE(contains(r.err, "journal.txt")) << kind << ": " << r.err;
    EXPECT_EQ(slurpFile(outside), "kept\n") << kind;
    EXPECT_FALSE(fs::exists(e_.root() + "/new.txt")) << kind;
    std::size_t pdfs = 0;
    for (auto& f : fs::directory_iterator(dir_)) pdfs += f.path().extension() == ".pdf";
    EXPECT_EQ(pdfs, 0u) << kind;
  }
}

}  // namespace
}  // namespace orv::test::rel

namespace orv::test::rel {
namespace {

// The columns after the chain name an invoice's XML, in the folder or by its
// absolute path elsewhere; the check holds it to its digest like the PDF.
TEST_F(PrintJournal, TheEInvoiceColumnsAreChecked) {
  const std::string other = e_.root() + "/xml";
  fs::create_directories(other);
  const std::string pdf = "%PDF job", xml = "<rsm:CrossIndustryInvoice/>";
  spitFile(dir_ + "/job.pdf", pdf);
  spitFile(dir_ + "/job.xml", xml);
  spitFile(other + "/job.xml", xml);
  struct Case {
    std::string xml_column, digest;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"job.xml", sha256Hex(xml), 0, "alle stimmig"},
      {other + "/job.xml", sha256Hex(xml), 0, "alle stimmig"},
      {other + "/job.xml", sha256Hex(xml + " "), 1, "ist nicht mehr die gedruckte"},
      {"../xml/job.xml", sha256Hex(xml), 1, "ist keiner in diesem Ordner"},
      {other + "/../xml/job.xml", sha256Hex(xml), 1, "ist keiner in diesem Ordner"},
      {other + "/missing.xml", sha256Hex(xml), 1, "fehlt"},
  };
  for (const Case& c : cases) {
    const std::string line = "1995-07-14T09:00:00\tjob.pdf\tRechnung 1\t" + sha256Hex(pdf) + "\t" + sha256Hex("x") +
                             "\t" + std::string(64, '0') + "\t" + c.xml_column + "\t" + c.digest;
    spitFile(dir_ + "/journal.txt", line + "\n");
    const Verdict v = verify(dir_);
    EXPECT_EQ(v.status, c.status) << c.xml_column << ": " << v.out;
    EXPECT_NE(v.out.find(c.said), std::string::npos) << c.xml_column << ": " << v.out;
  }
}

}  // namespace
}  // namespace orv::test::rel

namespace orv::test::rel {
namespace {

// Lines with the chain column, the first one following `previous` (none: the chain's start).
std::string chained(const std::vector<std::string>& columns_per_line, const std::string* previous = nullptr) {
  std::string out, last = previous ? *previous : "";
  for (const std::string& columns : columns_per_line) {
    const std::string line = columns + "\t" + (out.empty() && !previous ? std::string(64, '0') : sha256Hex(last));
    out += line + "\n";
    last = line;
  }
  return out;
}

// Once a line carries the chain column, every later one must: a line
// stripped of it (and the line after it deleted, so that no chain value
// shows the change) is found.
TEST_F(PrintJournal, ALineWithoutTheChainAfterAChainedOneIsFound) {
  const std::string pdf = "%PDF job";
  spitFile(dir_ + "/job.pdf", pdf);
  const std::string columns = "1995-07-14T09:00:00\tjob.pdf\tRechnung 1\t" + sha256Hex(pdf) + "\t" + sha256Hex("x");
  const std::string two = chained({columns, columns});
  const std::string first_line = two.substr(0, two.find('\n') + 1);
  struct Case {
    const char* what;
    std::string journal;
    int status;
    const char* said;
  } cases[] = {
      {"two chained lines", two, 0, "2 Zeilen, alle stimmig"},
      {"the second without its chain", first_line + columns + "\n", 1,
       "Zeile 2 stimmt nicht: sie trägt keinen Kettenwert, obwohl ihn ab Zeile 1 jede trägt"},
      {"unchained lines, then chained ones", columns + "\n" + columns + "\n" + chained({columns, columns}, &columns), 0,
       "4 Zeilen, alle stimmig"},
      {"a line of more than 1 MiB", two + std::string(2 << 20, 'x') + "\n", 1,
       "Zeile 3 stimmt nicht: sie ist länger als 1024 KiB"},
  };
  for (const Case& c : cases) {
    spitFile(dir_ + "/journal.txt", c.journal);
    const Verdict v = verify(dir_);
    EXPECT_EQ(v.status, c.status) << c.what << ": " << v.out;
    EXPECT_TRUE(contains(v.out, c.said)) << c.what << ": " << v.out;
  }
}

// A named file of 1 GiB (sparse) is read in blocks: the check's memory stays
// that of a small file.
TEST_F(PrintJournal, AGibibyteFileIsCheckedInConstantMemory) {
  const std::string name = "19950714-090000-001-Gross.pdf";
  const std::size_t size = std::size_t{1} << 30;
  spitFile(dir_ + "/" + name, "");
  ASSERT_EQ(::truncate((dir_ + "/" + name).c_str(), static_cast<off_t>(size)), 0);
  Sha256 sum;
  const std::string zeros(1 << 20, '\0');
  for (std::size_t at = 0; at < size; at += zeros.size()) sum.add(zeros.data(), zeros.size());
  spitFile(dir_ + "/journal.txt",
           chained({"1995-07-14T09:00:00\t" + name + "\tGross\t" + sum.hex() + "\t" + sha256Hex("x")}));
  const pid_t pid = spawn({ORV_BINARY, "--verify-journal", dir_}, e_.root() + "/verify.txt");
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurpFile(e_.root() + "/verify.txt");
  RecordProperty("max_rss_kib", static_cast<int>(usage.ru_maxrss));
  EXPECT_LT(usage.ru_maxrss, 32 * 1024) << "KiB at most";
}

}  // namespace
}  // namespace orv::test::rel
