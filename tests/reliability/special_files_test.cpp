// Special files where the program expects its own plain files: a FIFO, a
// folder, a device, a link to a device, a link out of the data folder (to a
// file there or to none), a file far larger than any the program writes; and
// the same as the target of a file: printer. The program must neither hang
// nor write outside its folder, and must tell the user where it cannot go on.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include "reliability/reliability_support.h"

namespace orv::test::rel {
namespace {

const std::string kOutsideText = "fremde Datei\r\n";

struct Kind {
  const char* name;
  // Puts the special entry at `path`; false when this system cannot make it.
  bool (*make)(const std::string& path, const std::string& outside);
  bool sequential_only;  // only where the program reads the file whole
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"fifo", [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0644) == 0; }, false},
      {"folder", [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0755) == 0; }, false},
      {"device",
       [](const std::string& p, const std::string&) {
         return ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;  // as /dev/zero
       },
       false},
      {"link_to_device",
       [](const std::string& p, const std::string&) { return ::symlink("/dev/zero", p.c_str()) == 0; }, false},
      {"link_outside",
       [](const std::string& p, const std::string& out) {
         return ::symlink((out + "/victim.txt").c_str(), p.c_str()) == 0;
       },
       false},
      {"dangling_link",
       [](const std::string& p, const std::string& out) {
         return ::symlink((out + "/new.txt").c_str(), p.c_str()) == 0;
       },
       false},
      {"huge",
       [](const std::string& p, const std::string&) {
         spitFile(p, "1\r\n");
         return ::truncate(p.c_str(), 80 << 20) == 0;  // sparse: no disk space taken
       },
       true},
  };
  return all;
}

// Each file of the data folder with the function that first needs it.
struct Target {
  const char* file;
  const char* flow;
  bool sequential;  // read whole: a huge one too
};
const std::vector<Target> kTargets = {
    {"MWST", "settings", true},     {"NUM", "invoice", true},           {"ADN", "addresses", true},
    {"MDN", "dunning", true},       {"KARTEI.RDM", "addresses", false}, {"INTER.RDM", "invoice", false},
    {"MAHN.RDM", "dunning", false}, {"BRIEF.RDM", "settings", false},   {"BRTEX.RDM", "letter", false},
};

struct Cell {
  Target target;
  Kind kind;
};
void PrintTo(const Cell& c, std::ostream* os) { *os << c.target.file << " " << c.kind.name; }

std::vector<Cell> cells() {
  std::vector<Cell> out;
  for (const auto& t : kTargets)
    for (const auto& k : kinds())
      if (t.sequential || !k.sequential_only) out.push_back({t, k});
  return out;
}

std::string cellName(const ::testing::TestParamInfo<Cell>& info) {
  std::string n = std::string(info.param.target.file) + "_" + info.param.kind.name;
  for (auto& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// What lies at a path, without following a link.
std::string entryKind(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "none";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISCHR(st.st_mode)) return "device";
  return "file " + std::to_string(st.st_size);
}

// The folder outside the drive, with the one file a link may point to.
std::string makeOutside(const E2E& e) {
  const std::string out = e.root() + "/outside";
  fs::create_directories(out);
  spitFile(out + "/victim.txt", kOutsideText);
  return out;
}

void expectOutsideUntouched(const std::string& out, const std::string& where) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"victim.txt"}) << where << ": a file was created outside";
  EXPECT_EQ(slurpFile(out + "/victim.txt"), kOutsideText) << where << ": the file outside was written";
}

class SpecialDataFile : public ::testing::TestWithParam<Cell> {};

TEST_P(SpecialDataFile, NoHangNoWriteOutsideAndAnAlert) {
  const Cell& c = GetParam();
  E2E e;
  Files files = richInstallation();
  files.erase(c.target.file);
  writeFiles(e, files);
  const std::string outside = makeOutside(e);
  const std::string path = fkDir(e) + "/" + c.target.file;
  if (!c.kind.make(path, outside)) GTEST_SKIP() << "cannot make a " << c.kind.name << " here";
  const std::string kind_before = entryKind(path);

  const ProgramRun run = runProgram(e, withAlertSnapshots(flowNamed(c.target.flow).keys), {{}, "", 20});
  const std::string where = std::string(c.target.file) + " as " + c.kind.name;

  EXPECT_TRUE(run.status == 0 || run.status == 3) << where << ": status " << run.status << "\n" << run.err;
  EXPECT_TRUE(sawAnyAlert(run)) << where << ": no alert";
  // The entry was refused, not replaced, and nothing reached beyond it.
  EXPECT_EQ(entryKind(path), kind_before) << where;
  expectOutsideUntouched(outside, where);
  EXPECT_TRUE(temporariesIn(filesIn(fkDir(e))).empty()) << where << ": a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialDataFile, ::testing::ValuesIn(cells()), cellName);

// The system-date offset beside the drive folders is read only without a
// date given on the command line.
TEST(SpecialDateOffset, AFifoThereDoesNotStopTheStart) {
  E2E e;
  writeFiles(e, richInstallation());
  const std::string fifo = e.root() + "/date-offset";
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  prepareRun(e, withAlertSnapshots(flowNamed("letter").keys));
  std::vector<std::string> args = {"timeout", "-k", "5", "20"};
  for (const auto& a : programArgs(e, "")) {
    if (a == "--date" || a == "--time") break;  // the last options given
    args.push_back(a);
  }
  const ProgramRun run = collect(e, waitStatus(spawn(args, e.root() + "/stderr.txt")));
  EXPECT_TRUE(run.status == 0 || run.status == 3) << "status " << run.status << "\n" << run.err;
  EXPECT_TRUE(contains(run.printer, "Hotz"));
  EXPECT_EQ(entryKind(fifo), "fifo");
}

// The platform settings beside the drive folders are read only without a
// printer given on the command line.
TEST(SpecialPlatformSettings, AFifoThereEndsTheStartWithAMessage) {
  E2E e;
  writeFiles(e, richInstallation());
  const std::string fifo = e.root() + "/platform.conf";
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  prepareRun(e, "");
  std::vector<std::string> args = {"timeout", "-k", "5", "20"};
  for (const auto& a : programArgs(e, "")) {
    if (a == "--printer") break;  // the printer and what follows it: from the settings
    args.push_back(a);
  }
  const ProgramRun run = collect(e, waitStatus(spawn(args, e.root() + "/stderr.txt")));
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, "orvantikus: " + fifo + ": keine Datei\n");
  EXPECT_EQ(entryKind(fifo), "fifo");
}

// The file: printer on the same kinds of target. A plain file and a character
// device (a printer port; here /dev/null itself) print; anything else leaves
// the printer not ready, with the cause on standard error.
struct PrinterCase {
  const char* name;
  // Makes the target beside `at` (or names one); "" when this system cannot.
  std::string (*make)(const std::string& at, const std::string& outside);
  bool prints;
};

void PrintTo(const PrinterCase& c, std::ostream* os) { *os << c.name; }

const PrinterCase kPrinterCases[] = {
    {"plain_file", [](const std::string& at, const std::string&) { return at; }, true},
    {"char_device", [](const std::string&, const std::string&) { return std::string("/dev/null"); }, true},
    {"link_to_device",
     [](const std::string& at, const std::string&) { return ::symlink("/dev/null", at.c_str()) == 0 ? at : ""; },
     false},
    {"fifo", [](const std::string& at, const std::string&) { return ::mkfifo(at.c_str(), 0644) == 0 ? at : ""; },
     false},
    {"folder", [](const std::string& at, const std::string&) { return ::mkdir(at.c_str(), 0755) == 0 ? at : ""; },
     false},
    {"link_outside",
     [](const std::string& at, const std::string& out) {
       return ::symlink((out + "/victim.txt").c_str(), at.c_str()) == 0 ? at : "";
     },
     false},
    {"dangling_link",
     [](const std::string& at, const std::string& out) {
       return ::symlink((out + "/new.txt").c_str(), at.c_str()) == 0 ? at : "";
     },
     false},
};

class SpecialPrinterTarget : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(SpecialPrinterTarget, NoHangNoWriteOutsideAndNotReady) {
  const PrinterCase& c = GetParam();
  E2E e;
  writeFiles(e, richInstallation());
  const std::string outside = makeOutside(e);
  const std::string target = c.make(e.root() + "/target.prn", outside);
  if (target.empty()) GTEST_SKIP() << "cannot make a " << c.name << " here";

  const ProgramRun run = runProgram(e, withAlertSnapshots(flowNamed("letter").keys), {{}, "file:" + target, 20});

  EXPECT_TRUE(run.status == 0 || run.status == 3) << c.name << ": status " << run.status << "\n" << run.err;
  EXPECT_EQ(contains(run.screen, "Ihr Drucker ist nicht betriebsbereit"), !c.prints) << c.name;
  EXPECT_EQ(contains(run.err, "orvantikus: Drucker nicht bereit: Druckziel " + target), !c.prints) << c.name << "\n"
                                                                                                   << run.err;
  if (c.prints && target != "/dev/null") {
    EXPECT_TRUE(contains(slurpFile(target), "Hotz")) << c.name;
  }
  expectOutsideUntouched(outside, c.name);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialPrinterTarget, ::testing::ValuesIn(kPrinterCases),
                         [](const ::testing::TestParamInfo<PrinterCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace orv::test::rel
