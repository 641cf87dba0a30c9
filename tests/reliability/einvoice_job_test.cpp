// An invoice's print job with its e-invoice on the pdf: printer, failed or
// killed at each write, flush and rename of its files (strace, at exactly
// that call): the journal always passes --verify-journal, a failed step is
// written again under the job's own name before the program ends, and the
// next start sweeps what a killed run left.
#include <gtest/gtest.h>

#include <regex>

#include "reliability/fault_injection.h"

namespace orv::test::rel {
namespace {

const char* const kSeller =
    "Tischlerei Müller GmbH\r\nHauptstraße 1\r\n12345\r\nMusterstadt\r\n\r\nDE123456789\r\n"
    "12/345/67890\r\nErika Müller\r\n+49 30 123456\r\nrechnung@example.de\r\nDE89 3704 0044 0532 0130 00\r\n"
    "COBADEFFXXX\r\nTischlerei Müller\r\n\r\n";

struct Setting {
  const char* name;
  bool own_xml_folder;  // the e-invoices in a folder of their own, else beside the PDFs
};
void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

std::string xmlDir(const E2E& e, const Setting& s) { return s.own_xml_folder ? e.root() + "/xml" : printDir(e); }

// The rich installation with seller data, EUR and e-invoicing on.
void prepare(const E2E& e, const Setting& s) {
  resetInstallation(e);
  spitFile(fkDir(e) + "/ERECH.RDM", kSeller);
  std::error_code ec;
  fs::remove_all(e.root() + "/xml", ec);
  fs::create_directories(xmlDir(e, s));
  spitFile(e.root() + "/platform.conf", "currency = EUR\neinvoice = " + xmlDir(e, s) + "\n");
  // Its amounts count as Euro already, so no conversion is offered at the start.
  spitFile(fkDir(e) + "/EURO.RDM", "EUR\r\n");
}

std::string printer(const E2E& e) { return "pdf:" + printDir(e); }

struct Verdict {
  int status = -1;
  std::string out;
};
Verdict verify(const std::string& dir) {
  Verdict v;
  v.status = shellCommand("'" ORV_BINARY "' --verify-journal '" + dir + "'", v.out);
  return v;
}

// The names in `dir` that start with `prefix`, sorted.
std::vector<std::string> namesIn(const std::string& dir, const std::string& prefix = "") {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& f : fs::directory_iterator(dir, ec)) {
    const std::string n = f.path().filename().string();
    if (n.rfind(prefix, 0) == 0) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> withEnding(const std::vector<std::string>& names, const std::string& ending) {
  std::vector<std::string> out;
  for (auto& n : names)
    if (n.size() > ending.size() && n.compare(n.size() - ending.size(), ending.size(), ending) == 0) out.push_back(n);
  return out;
}

std::vector<std::string> jobTemporaries(const std::string& dir) {
  std::vector<std::string> out;
  for (const char* prefix : {".job-", ".einvoice-"})
    for (auto& n : namesIn(dir, prefix)) out.push_back(n);
  return out;
}

// One call of the undisturbed run on the job's files: its kind, its ordinal
// among the calls of that kind, and what strace showed.
struct JobCall {
  std::string syscall;
  int ordinal = 0;
  std::string line;
};

std::vector<JobCall> jobCalls(const std::string& log, const std::vector<std::string>& folders) {
  std::vector<JobCall> out;
  std::map<std::string, int> seen;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // "PID  name(args) = result": the process id padded with blanks. strace
    // counts the calls of each thread apart.
    std::size_t start = 0;
    while (start < line.size() && std::isdigit(static_cast<unsigned char>(line[start]))) ++start;
    const std::string pid = line.substr(0, start);
    while (start < line.size() && line[start] == ' ') ++start;
    const auto paren = line.find('(', start);
    if (paren == std::string::npos) continue;
    const std::string name = line.substr(start, paren - start);
    if (name.find(' ') != std::string::npos || name.empty() || name[0] == '+' || name[0] == '-') continue;
    const int ordinal = ++seen[pid + " " + name];
    bool ours = false;
    for (auto& f : folders)
      ours = ours || line.find(f + "/") != std::string::npos || line.find("<" + f + ">") != std::string::npos;
    if (ours) out.push_back({name, ordinal, line});
  }
  return out;
}

// The line of the log that shows the injected call ("" when none did).
std::string injectedCall(const std::string& log) {
  std::istringstream in(log);
  std::string previous;
  for (std::string line; std::getline(in, line); previous = line) {
    if (line.find("(INJECTED)") != std::string::npos) return line;
    if (line.find("+++ killed by SIGKILL") != std::string::npos && previous.find("= ?") != std::string::npos)
      return previous;
  }
  return "";
}

// What in a traced line names the file it is about, to hold the injection to
// the same file: a temporary's kind, or the file or folder itself.
std::string fileOf(const JobCall& c, const std::vector<std::string>& folders) {
  for (const char* kind : {"/.job-", "/.einvoice-", "/journal.txt"})
    if (c.line.find(kind) != std::string::npos) return kind;
  for (auto& f : folders)
    if (c.line.find("<" + f + ">") != std::string::npos) return "<" + f + ">";
  return c.line;
}

class EInvoiceJob : public ::testing::TestWithParam<Setting> {};

TEST_P(EInvoiceJob, EveryFailedOrKilledStepLeavesAJournalThatFits) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not available";
  const Setting& s = GetParam();
  E2E e;
  const std::vector<std::string> folders =
      s.own_xml_folder ? std::vector<std::string>{printDir(e), xmlDir(e, s)} : std::vector<std::string>{printDir(e)};
  const std::string keys = withAlertSnapshots(flowNamed("invoice").keys);
  const std::string log = e.root() + "/strace.log";
  const std::string calls = "trace=write,fsync,rename,renameat,renameat2,link";

  // The undisturbed run: one PDF, one XML of the same name, one line naming both.
  prepare(e, s);
  ProgramRun run = runProgram(e, keys, {{"strace", "-f", "-qq", "-y", "-s", "48", "-o", log, "-e", calls}, printer(e)});
  ASSERT_EQ(run.status, 3) << run.err;
  const auto pdfs = withEnding(namesIn(printDir(e)), ".pdf");
  ASSERT_EQ(pdfs.size(), 1u) << run.err;
  const std::string stem = pdfs[0].substr(0, pdfs[0].size() - 4);
  ASSERT_TRUE(std::regex_match(stem, std::regex("19950714-0900[0-5][0-9]-001-Rechnung-.*"))) << stem;
  ASSERT_EQ(withEnding(namesIn(xmlDir(e, s)), ".xml"), std::vector<std::string>{stem + ".xml"});
  ASSERT_EQ(verify(printDir(e)).status, 0);
  const std::vector<JobCall> points = jobCalls(slurpFile(log), folders);
  // Each file's write, flush and move, the folders' flushes and the journal's line.
  ASSERT_GE(points.size(), 8u) << slurpFile(log);

  int runs = 0;
  for (const JobCall& point : points) {
    for (const char* action : {"error=EIO", "error=ENOSPC", "signal=SIGKILL"}) {
      const bool kill = std::string(action) == "signal=SIGKILL";
      const std::string where =
          point.syscall + " " + std::to_string(point.ordinal) + " (" + point.line.substr(0, 120) + ") with " + action;
      prepare(e, s);
      run = runProgram(e, keys,
                       {{"strace", "-f", "-qq", "-y", "-s", "48", "-o", log, "-e", "trace=" + point.syscall, "-e",
                         "inject=" + point.syscall + ":" + action + ":when=" + std::to_string(point.ordinal)},
                        printer(e)});
      ++runs;
      const std::string hit = injectedCall(slurpFile(log));
      ASSERT_NE(hit.find(fileOf(point, folders)), std::string::npos) << where << ": the injection hit " << hit;
      EXPECT_EQ(run.status, kill ? 128 + SIGKILL : 3) << where << "\n" << run.err;
      Verdict v = verify(printDir(e));
      EXPECT_EQ(v.status, 0) << where << ": " << v.out;
      if (!kill) {
        // Written again before the program ended, under its own name.
        EXPECT_EQ(withEnding(namesIn(printDir(e)), ".pdf"), std::vector<std::string>{stem + ".pdf"}) << where;
        EXPECT_EQ(withEnding(namesIn(xmlDir(e, s)), ".xml"), std::vector<std::string>{stem + ".xml"}) << where;
        EXPECT_TRUE(contains(v.out, "1 Zeile, alle stimmig")) << where << ": " << v.out;
        EXPECT_FALSE(contains(v.out, "Nicht im Druckjournal")) << where << ": " << v.out;
        for (auto& dir : folders) EXPECT_EQ(jobTemporaries(dir), std::vector<std::string>{}) << where;
        continue;
      }
      // Killed: the next start sweeps the temporaries; a file placed before
      // its line is named by the check.
      EXPECT_EQ(nextStartProblems(e, printer(e)), "") << where;
      for (auto& dir : folders) EXPECT_EQ(jobTemporaries(dir), std::vector<std::string>{}) << where;
      const std::string journal = slurpFile(printDir(e) + "/journal.txt");
      v = verify(printDir(e));
      EXPECT_EQ(v.status, 0) << where << ": " << v.out;
      for (auto& name : namesIn(printDir(e), "1995")) {
        const bool named = contains(journal, "\t" + name + "\t");
        EXPECT_NE(named,
                  contains(v.out, "Nicht im Druckjournal (ein Druckauftrag, der vor seinem Eintrag abbrach): " + name))
            << where << ": " << v.out;
      }
    }
  }
  RecordProperty("runs", runs);
}

// A job kept after a failed write is written before the next job begins,
// under the name it was given first: two invoices of one run, the first
// PDF's flush failed, give -001- and -002- with their e-invoices and lines.
TEST_P(EInvoiceJob, AKeptJobIsWrittenBeforeTheNextUnderItsOwnName) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not available";
  const Setting& s = GetParam();
  E2E e;
  const std::vector<std::string> folders = {printDir(e), xmlDir(e, s)};
  std::string second = flowNamed("invoice").keys;
  second.replace(second.rfind("X1"), 2, "X2");
  const std::string keys = withAlertSnapshots(flowNamed("invoice").keys + second);
  const std::string log = e.root() + "/strace.log";
  prepare(e, s);
  ProgramRun run =
      runProgram(e, keys, {{"strace", "-f", "-qq", "-y", "-s", "48", "-o", log, "-e", "trace=fsync"}, printer(e)});
  ASSERT_EQ(run.status, 3) << run.err;
  int pdf_flush = 0;
  for (const JobCall& c : jobCalls(slurpFile(log), folders))
    if (pdf_flush == 0 && contains(c.line, "/.job-")) pdf_flush = c.ordinal;
  ASSERT_GT(pdf_flush, 0);
  prepare(e, s);
  run = runProgram(e, keys,
                   {{"strace", "-f", "-qq", "-y", "-o", log, "-e", "trace=fsync", "-e",
                     "inject=fsync:error=EIO:when=" + std::to_string(pdf_flush)},
                    printer(e)});
  ASSERT_TRUE(contains(injectedCall(slurpFile(log)), "/.job-")) << slurpFile(log);
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_FALSE(sawGlobalAlert(run));
  const auto pdfs = withEnding(namesIn(printDir(e)), ".pdf");
  ASSERT_EQ(pdfs.size(), 2u) << run.err;
  EXPECT_TRUE(contains(pdfs[0], "-001-Rechnung-")) << pdfs[0];
  EXPECT_TRUE(contains(pdfs[1], "-002-Rechnung-")) << pdfs[1];
  std::vector<std::string> stems;
  for (auto& p : pdfs) stems.push_back(p.substr(0, p.size() - 4) + ".xml");
  EXPECT_EQ(withEnding(namesIn(xmlDir(e, s)), ".xml"), stems);
  const std::string journal = slurpFile(printDir(e) + "/journal.txt");
  EXPECT_LT(journal.find(pdfs[0]), journal.find(pdfs[1])) << journal;
  const Verdict v = verify(printDir(e));
  EXPECT_EQ(v.status, 0) << v.out;
  EXPECT_TRUE(contains(v.out, "2 Zeilen, alle stimmig")) << v.out;
  // Each e-invoice is the one of its PDF's invoice.
  std::string embedded;
  for (std::size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(shellCommand("qpdf --show-attachment=factur-x.xml '" + printDir(e) + "/" + pdfs[k] + "'", embedded), 0);
    EXPECT_EQ(embedded, slurpFile(xmlDir(e, s) + "/" + stems[k])) << stems[k];
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, EInvoiceJob,
                         ::testing::Values(Setting{"BesideThePdfs", false}, Setting{"InAFolderOfItsOwn", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test::rel
