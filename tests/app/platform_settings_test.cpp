// Hostile platform settings, folder paths and key scripts at the start,
// through the real binary: a German message and exit 2, nothing made where
// it does not belong, no raw control byte on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// A data home ($XDG_DATA_HOME) with an installation, and a working folder of
// its own, so that nothing the program makes there goes unseen.
struct Start {
  fs::path root;
  std::string out;
  Start() {
    char tmpl[] = "/tmp/orv-start-XXXXXX";
    root = ::mkdtemp(tmpl);
    fs::create_directories(root / "work");
    std::string ignored;
    shellCommand("'" ORV_BINARY "' --drive-c '" + (data() / "C").string() + "' --install", ignored);
  }
  ~Start() { fs::remove_all(root); }
  fs::path data() const { return root / "orvantikus"; }
  fs::path work() const { return root / "work"; }
  void conf(const std::string& bytes) const { std::ofstream(data() / "platform.conf", std::ios::binary) << bytes; }
  // Runs the program headless on "q" (the menu's end, status 0) with these
  // arguments (quoted for the shell).
  int run(const std::string& args, const std::string& keys_file = "") {
    const std::string keys = keys_file.empty() ? (root / "keys").string() : keys_file;
    if (keys_file.empty()) std::ofstream(keys) << "q";
    return shellCommand("cd '" + work().string() + "' && XDG_DATA_HOME='" + root.string() +
                            "' '" ORV_BINARY "' --ui headless --keys '" + keys + "' " + args,
                        out);
  }
};

struct ConfCase {
  const char* name;
  std::string conf;
  std::string args;
  int status;
  const char* said;  // on standard error ("" for nothing asked)
};
void PrintTo(const ConfCase& c, std::ostream* os) { *os << c.name; }

const std::string kPrinter = "--printer file:/dev/null";

const ConfCase kConfCases[] = {
    {"LargerThan64KiB", "# " + std::string(64 * 1024, 'x') + "\n", kPrinter, 2, "größer als 64 KiB"},
    {"LargerThan64KiBAndAllOnTheCommandLine", std::string(65 * 1024, '#'), kPrinter + " --currency EUR", 2,
     "größer als 64 KiB"},
    {"ByteOrderMarkSkipped",
     "\xEF\xBB\xBF"
     "currency = EUR\n",
     kPrinter, 0, ""},
    {"ControlBytesOfAnUnknownKeyEscaped", "\x1b[2J\x07key = 1\n", kPrinter, 0,
     "unbekannte Einstellung \"\\x1b[2J\\x07key\""},
    {"EInvoiceOffInCapitals", "currency = EUR\neinvoice = OFF\n", kPrinter, 0, ""},
    {"EInvoiceNo", "currency = EUR\neinvoice = No\n", kPrinter, 0, ""},
    {"EInvoiceAFolderNameIsNoFolder", "currency = EUR\neinvoice = rechnungen\n", kPrinter, 2,
     "einvoice: on, off oder ein Ordner (absolut oder mit ./ davor) erwartet, nicht rechnungen"},
    {"EInvoiceAFolderOfTheWorkingFolderWithDotSlash", "currency = EUR\neinvoice = ./xml\n", kPrinter, 0, ""},
    {"EInvoiceFolderWithATab", "currency = EUR\neinvoice = /tmp/a\tb\n", kPrinter, 2,
     "einvoice: ein Ordnername mit Tabulator oder Zeilenumbruch ist nicht erlaubt: /tmp/a\\x09b"},
    {"PrinterFolderWithATab", "printer = dir:/tmp/a\tb\n", "", 2,
     "printer: ein Ordnername mit Tabulator oder Zeilenumbruch ist nicht erlaubt"},
    {"DriveFolderWithALineFeed", "", kPrinter + " --drive-c \"$(printf '/tmp/a\\nb')\"", 2,
     "--drive-c: ein Ordnername mit Tabulator oder Zeilenumbruch ist nicht erlaubt: /tmp/a\\x0ab"},
    {"EInvoiceOptionWithATab", "", kPrinter + " --currency EUR --einvoice \"$(printf '/tmp/a\\tb')\"", 2,
     "--einvoice: ein Ordnername mit Tabulator oder Zeilenumbruch ist nicht erlaubt"},
    {"PrinterOptionWithATab", "", "--printer \"$(printf 'pdf:/tmp/a\\tb')\"", 2,
     "--printer: ein Ordnername mit Tabulator oder Zeilenumbruch ist nicht erlaubt"},
};

class PlatformConf : public testing::TestWithParam<ConfCase> {};

TEST_P(PlatformConf, SaysWhyAndNeverMakesAFolderOfASwitch) {
  const ConfCase& c = GetParam();
  Start s;
  s.conf(c.conf);
  const std::string drive =
      c.args.find("--drive-c") == std::string::npos ? " --drive-c '" + (s.data() / "C").string() + "'" : "";
  const int status = s.run(c.args + drive);
  EXPECT_EQ(status, c.status) << s.out;
  EXPECT_NE(s.out.find(c.said), std::string::npos) << s.out;
  for (char ch : s.out) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << s.out;
  // Only a folder named with ./ is made in the working folder.
  for (auto& entry : fs::directory_iterator(s.work()))
    EXPECT_EQ(entry.path().filename(), "xml") << "made in the working folder: " << entry.path();
  EXPECT_FALSE(fs::exists("/tmp/a\tb"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformConf, testing::ValuesIn(kConfCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "on" and "yes" in any case mean the folder in the data home.
TEST(PlatformConfSwitch, OnAndYesInAnyCaseAreTheDataHomesFolder) {
  for (const char* on : {"ON", "Yes", "on", "YES"}) {
    Start s;
    s.conf(std::string("currency = EUR\neinvoice = ") + on + "\n");
    EXPECT_EQ(s.run(kPrinter + " --drive-c '" + (s.data() / "C").string() + "'"), 0) << on << "\n" << s.out;
    EXPECT_TRUE(fs::is_directory(s.data() / "einvoice")) << on;
    EXPECT_TRUE(fs::is_empty(s.work())) << on;
  }
}

// A key script that is a device without end, binary or too large: a German
// message, exit 2, never an exception's English text.
TEST(KeyScript, NotTextOrTooLargeIsRefused) {
  Start s;
  const std::string big = (s.root / "big").string();
  {
    std::ofstream out(big, std::ios::binary);
    const std::string block(1 << 20, 'q');
    for (int i = 0; i < 17; ++i) out << block;
  }
  const std::string binary = (s.root / "binary").string();
  std::ofstream(binary, std::ios::binary) << std::string("q\0q", 3);
  const struct {
    std::string file;
    const char* said;
  } cases[] = {
      {"/dev/zero", "orvantikus: Tastenskript ist kein Text (Nullbyte): /dev/zero"},
      {binary, "orvantikus: Tastenskript ist kein Text (Nullbyte): "},
      {big, "orvantikus: Tastenskript zu groß (mehr als 16 MiB): "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.run(kPrinter + " --drive-c '" + (s.data() / "C").string() + "'", c.file), 2) << c.file << s.out;
    EXPECT_NE(s.out.find(c.said), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("bad_alloc"), std::string::npos) << s.out;
  }
}

}  // namespace
}  // namespace orv::test
