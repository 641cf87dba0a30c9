// The command line and the first start, through the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "printing/document_keys.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

using orv::test::fileBytes;
using orv::test::shellCommand;

namespace {

// A user's home of data ($XDG_DATA_HOME) in a temporary folder, empty at first.
struct Home {
  fs::path root;
  std::string out, err;
  Home() {
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/orv-home-XXXXXX";
    root = ::mkdtemp(tmpl);
  }
  ~Home() { fs::remove_all(root); }
  fs::path data() const { return root / "orvantikus"; }
  fs::path fk() const { return data() / "C" / "FK"; }

  // Runs the binary with these arguments (already quoted for the shell); gives its status.
  int run(const std::string& args, const std::string& keys = "") {
    // The temporary stream is closed at the end of this statement, so the keys are on disk before
    // the shell opens the file. keys, out and err lie beside the orvantikus folder, not inside it,
    // and a second run overwrites them.
    std::ofstream(root / "keys") << keys;
    std::string cmd = "XDG_DATA_HOME='" + root.string() + "' '" + ORV_BINARY + "' " + args + " <'" +
                      (root / "keys").string() + "' >'" + (root / "out").string() + "' 2>'" + (root / "err").string() +
                      "'";
    int st = std::system(cmd.c_str());
    out = fileBytes(root / "out");
    err = fileBytes(root / "err");
    // std::system returns a wait status that has to be unpacked; -1 stands for a run that did not
    // exit normally and equals none of the statuses expected here.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
};

struct CommandCase {
  std::string args;
  int status;
  std::string message;  // on standard error, or on standard output for status 0
};

TEST(CommandLine, OptionsAreReadTheGnuWay) {
  const CommandCase cases[] = {
      {"-h", 0, "Exit-Status"},
      {"--help", 0, "Umgebungsvariablen"},
      {"--version", 0, "ORVANTIKUS PC 3.0"},
      {"-- --version", 2, "unerwartetes Argument: --version"},
      {"--ui=bogus", 2, "--ui: terminal, window oder headless"},
      {"--date=1.2.3x", 2, "--date: TT.MM.JJJJ erwartet"},
      {"--time", 2, "--time braucht einen Wert"},
      {"--nope", 2, "unbekannte Option: --nope"},
      {"-x", 2, "unbekannte Option: -x"},
      {"--printer=nirgends:", 2, "unbekannter Drucker: nirgends:"},
      {"--ui=headless --keys=- Q", 2, "unerwartetes Argument: Q"},
  };
  for (const auto& c : cases) {
    Home h;
    EXPECT_EQ(h.run(c.args), c.status) << c.args << "\n" << h.err;
    const std::string& text = c.status == 0 ? h.out : h.err;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.args << "\n" << text;
  }
}

TEST(CommandLine, HelpNamesEveryOptionTheEnvironmentAndTheExitStatuses) {
  Home h;
  ASSERT_EQ(h.run("--help"), 0);
  for (const char* word : {"--drive-c", "--drive-a", "--drive-b", "--ui", "--printer", "--keys", "--screen", "--date",
                           "--time", "--install", "--help", "--version", "XDG_DATA_HOME", "ORV_WINDOW_FONT",
                           "ORV_MODULE_DIR", "platform.conf", "Vorgabe", "Exit-Status"})
    EXPECT_NE(h.out.find(word), std::string::npos) << word;
}

// The manual page renders without a warning and names what the help names.
TEST(CommandLine, TheManualPageNamesEveryOptionOfTheHelp) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is not installed";
  const std::string page = std::string(ORV_TESTS_DIR) + "/../doc/orvantikus.1";
  Home h;
  // -z drops the formatted page and 2>&1 folds standard error into the pipe, so whatever is read
  // here is a warning or an error, and an empty string means none. The second command keeps the
  // page: the wide line length leaves fewer phrases broken over two lines, and -P-cbou turns off
  // the overstriking that would split words for find().
  std::string warnings_cmd = "LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z '" + page + "' 2>&1";
  std::string text_cmd = "LC_ALL=C.UTF-8 groff -k -man -Tutf8 -rLL=200n -P-cbou '" + page + "'";
  std::string warnings, text;
  for (auto [cmd, out] : {std::pair{&warnings_cmd, &warnings}, std::pair{&text_cmd, &text}}) {
    FILE* p = ::popen(cmd->c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
    ::pclose(p);
  }
  EXPECT_EQ(warnings, "");
  ASSERT_EQ(h.run("--help"), 0);
  std::istringstream help(h.out);
  std::string word;
  int named = 0;
  while (help >> word) {
    // The size test guards word[2]. A bare "--" is no option; a name counts only with a letter
    // after the two dashes.
    bool option = word.rfind("--", 0) == 0 && word.size() > 2 && std::isalpha(static_cast<unsigned char>(word[2]));
    bool variable = word == "XDG_DATA_HOME" || word == "ORV_WINDOW_FONT" || word == "ORV_MODULE_DIR";
    if (!option && !variable) continue;
    // Cuts off value and punctuation: a word like "--ui=WERT" is looked up as "--ui". Without such
    // a character find_first_of gives npos and substr keeps the whole word.
    word = word.substr(0, word.find_first_of("=]|,"));
    EXPECT_NE(text.find(word), std::string::npos) << word;
    ++named;
  }
  // Without a lower bound the test would pass if the loop recognised no option at all.
  EXPECT_GE(named, 15);
  for (const char* part : {"TASTEN DES HAUPTMENÜS", "DATEIEN", "EXIT-STATUS", "BEISPIELE", "lp-text"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

// Every file and folder the program keeps, and every key of platform.conf.
// A new one belongs here and on the manual page.
constexpr const char* kKeptFilesAndKeys[] = {
    // C:\FK\ as on disk
    "MWST", "BRIEF.RDM", "NUM", "KARTEI.RDM", "ADN", "MAHN.RDM", "MDN", "INTER.RDM", "*.RDX", "BRTEX.RDM", "ERECH.RDM",
    "KERECH.RDM", "REGISTER.RDM", "EURO.RDM",
    // beside and in the drive folders
    "orvantikus/C/", "C/FK/", ".orvantikus.lock", "orvantikus/print/", "journal.txt", "orvantikus/einvoice/",
    "orvantikus/eingang/", "orvantikus/export/", "DM-Sicherung-JJJJMMTT", "date-offset", "platform.conf",
    // the keys of platform.conf
    "printer =", "currency =", "einvoice =", "inbox =", "datev-berater =", "datev-mandant =", "datev-kontenrahmen =",
    "datev-wj-beginn =", "datev-konto-N ="};

TEST(CommandLine, TheManualPageNamesEveryFileFolderAndPlatformKey) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is not installed";
  const std::string page = std::string(ORV_TESTS_DIR) + "/../doc/orvantikus.1";
  std::string text;
  FILE* p = ::popen(("LC_ALL=C.UTF-8 groff -k -man -Tutf8 -rLL=200n -P-cbou '" + page + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  ::pclose(p);
  const std::string files = text.substr(text.find("DATEIEN"));
  for (const char* name : kKeptFilesAndKeys) EXPECT_NE(files.find(name), std::string::npos) << name;
}

// A first start without --install makes the installation and says where; a
// later start with a file missing or damaged names the folder, the files and
// the command that helps.
TEST(FirstStart, CreatesTheInstallationThenNamesMissingFiles) {
  Home h;
  ASSERT_EQ(h.run("--ui=headless --keys=- --printer=pdf:", "Q"), 0) << h.err;
  EXPECT_EQ(h.err, "orvantikus: Erster Start: die Daten wurden in " + h.fk().string() + " angelegt.\n");
  for (const char* name : {"MWST", "BRIEF.RDM", "NUM", "ADN", "KARTEI.RDM", "MDN", "MAHN.RDM"})
    EXPECT_TRUE(fs::exists(h.fk() / name)) << name;
  EXPECT_TRUE(fs::is_directory(h.data() / "print"));

  ASSERT_EQ(h.run("--ui=headless --keys=-", "Q"), 0);
  EXPECT_EQ(h.err, "");

  fs::remove(h.fk() / "NUM");
  // Opening the stream truncates ADN, which then exists but no longer holds what the program
  // expects. It is reported next to the deleted NUM, and the status stays 0 in spite of both.
  std::ofstream(h.fk() / "ADN") << "x\r\n";
  ASSERT_EQ(h.run("--ui=headless --keys=-", "Q"), 0);
  EXPECT_EQ(h.err, "orvantikus: In " + h.fk().string() +
                       " fehlt oder ist beschädigt: NUM, ADN; »orvantikus --install« legt fehlende "
                       "Dateien neu an (eine beschädigte zuvor entfernen oder aus der Sicherung "
                       "holen).\n");
}

TEST(FirstStart, AFolderThatCannotBeWrittenIsNamed) {
  Home h;
  // A path that runs through a plain file fails with ENOTDIR for every user, root included, where
  // a folder without write permission would not stop root.
  std::ofstream(h.root / "plain") << "keine Ordner";  // a file where a folder should be
  EXPECT_EQ(h.run("--ui=headless --keys=- --drive-c='" + (h.root / "plain" / "C").string() + "'", "Q"), 1);
  EXPECT_NE(h.err.find("orvantikus: Die Daten lassen sich nicht anlegen: " + (h.root / "plain").string() +
                       "/C/: Not a directory"),
            std::string::npos)
      << h.err;
}

// "dir:" without a folder prints into the print-job folder; an unknown
// platform setting is named.
TEST(FirstStart, EmptyPrinterFolderMeansThePrintFolder) {
  Home h;
  fs::create_directories(h.data());
  // Comment lines count: the unknown name stands in the third line, hence ":3:" below. The folder
  // is made by hand because the file has to be there before the program's first start.
  std::ofstream(h.data() / "platform.conf") << "# Drucker\nprinter = dir:\ndrucker = lp\n";
  const std::string keys = orv::test::documentKeys('r', orv::test::numberedLineKeys(1)) + "2{RET}{RET}{RET}";
  EXPECT_EQ(h.run("--ui=headless --keys=- --date=14.07.1995 --time=09:00:00", keys), 3) << h.err;
  EXPECT_NE(
      h.err.find((h.data() / "platform.conf").string() + ":3: unbekannte Einstellung \"drucker\" wird übergangen"),
      std::string::npos)
      << h.err;
  int texts = 0;
  // The bool adds 0 or 1, and && reads only files ending in .txt. A total of exactly 1 also
  // catches a job printed twice into separate files.
  for (auto& e : fs::directory_iterator(h.data() / "print"))
    texts += e.path().extension() == ".txt" && fileBytes(e.path()).find("Posten 1") != std::string::npos;
  EXPECT_EQ(texts, 1);
}

// A usage error is found before the drive, the print-job folder or the
// e-invoice folder is made: nothing is left behind.
TEST(CommandLine, AUsageErrorLeavesNoFolderBehind) {
  struct Case {
    const char* name;
    std::string args;  // "XML" stands for a folder inside the test's home
    const char* conf;  // platform.conf beside the drive folder, nullptr for none
    const char* said;
  } cases[] = {
      {"currency", "--currency=USD", nullptr, "--currency: DM oder EUR erwartet"},
      {"ui", "--ui=bogus", nullptr, "--ui: terminal, window oder headless"},
      {"printer", "--printer=bogus:", nullptr, "unbekannter Drucker: bogus:"},
      {"einvoiceWithDm", "--einvoice=XML", nullptr, "E-Rechnungen gibt es nur in Euro"},
      {"einvoiceOnWithDm", "--einvoice=ON", nullptr, "E-Rechnungen gibt es nur in Euro"},
      {"date", "--date=31.02.1995", nullptr, "--date: TT.MM.JJJJ erwartet"},
      {"time", "--time=25:00:00", nullptr, "--time: HH:MM:SS erwartet"},
      {"keys", "--ui=headless --keys=/nirgends/tasten", nullptr, "Tastenskript nicht lesbar"},
      {"confCurrency", "", "currency = DEM\n", "DM oder EUR"},
      {"confPrinter", "", "printer = bogus:\n", "unbekannter Drucker: bogus:"},
      {"confEinvoiceWithDm", "", "einvoice = on\n", "E-Rechnungen gibt es nur in Euro"},
  };
  for (const Case& c : cases) {
    Home h;
    std::string args = c.args;
    if (auto at = args.find("XML"); at != std::string::npos) args.replace(at, 3, (h.root / "xml").string());
    if (c.conf) {
      fs::create_directories(h.data());
      std::ofstream(h.data() / "platform.conf") << c.conf;
    }
    EXPECT_EQ(h.run("--ui=headless --keys=- " + args, "Q"), 2) << c.name << "\n" << h.err;
    EXPECT_NE(h.err.find(c.said), std::string::npos) << c.name << "\n" << h.err;
    EXPECT_FALSE(fs::exists(h.root / "xml")) << c.name;
    std::vector<std::string> made;
    if (fs::exists(h.data()))
      for (auto& e : fs::directory_iterator(h.data())) made.push_back(e.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>(c.conf ? 1 : 0, "platform.conf")) << c.name;
  }
}

// The values of --ui, --currency and the switch of --einvoice are read
// without regard to case.
TEST(CommandLine, ValuesAreCaseBlind) {
  const CommandCase cases[] = {
      {"--ui=HEADLESS --keys=- --currency=eur --date=14.07.1995 --time=09:00:00", 0, "EUR="},
      {"--ui=Headless --keys=- --currency=Eur --einvoice=OFF --date=14.07.1995 --time=09:00:00", 0, "EUR="},
      {"--ui=headless --keys=- --currency=dm --einvoice=Off --date=14.07.1995 --time=09:00:00", 0, "DM= "},
  };
  for (const auto& c : cases) {
    Home h;
    EXPECT_EQ(h.run(c.args + " --screen='" + (h.root / "screen").string() + "'", orv::test::startKeys('r') + "{SNAP}"), 3)
        << c.args << "\n" << h.err;
    const std::string screen = fileBytes(h.root / "screen");
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.args;
  }
}

}  // namespace
