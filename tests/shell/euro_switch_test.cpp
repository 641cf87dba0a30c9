// The switch to EUR as a user makes it: the settings editor's last stage, the
// offer to convert the stored DM amounts (there and at a start whose platform
// settings say EUR), and --convert-to-eur, through the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dm_installation.h"
#include "support/e2e.h"
#include "support/key_steps.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// From the main menu to the last stage of the settings editor, nothing changed before it.
const std::string kToPlatformStage = "e0{RET}0{RET}";
// At that stage: yes, then the currency (1 DM, 2 EUR) and e-invoicing (1 on, 0 off).
std::string choose(int currency, int einvoice) {
  return "1{RET}" + std::to_string(currency) + "{RET}" + std::to_string(einvoice) + "{RET}";
}
const std::string kConvert = pickButton(1), kKeep = pickButton(2);

void writeFiles(const E2E& e, const DataFiles& files) {
  for (const auto& [name, bytes] : files) e.writeFk(name, bytes);
}

void expectFiles(const E2E& e, const DataFiles& files, const std::string& what) {
  for (const auto& [name, bytes] : files) EXPECT_EQ(e.readFk(name), bytes) << what << ": " << name;
}

std::string confOf(const E2E& e) { return fileBytes(e.root() + "/platform.conf"); }

// "on" is the folder in the data home: the test's own.
struct DataHome {
  explicit DataHome(const E2E& e) { ::setenv("XDG_DATA_HOME", e.root().c_str(), 1); }
  ~DataHome() { ::unsetenv("XDG_DATA_HOME"); }
};

std::vector<std::string> backupsOf(const E2E& e) {
  std::vector<std::string> names;
  for (auto& d : fs::directory_iterator(e.root()))
    if (d.path().filename().string().rfind("DM-Sicherung-", 0) == 0) names.push_back(d.path().filename().string());
  return names;
}

TEST(PlatformStage, SwitchesToEuroAndEInvoicingForTheNextMenuAndEveryStart) {
  E2E e;
  DataHome home(e);
  std::ofstream(e.root() + "/platform.conf") << "# Drucker der Werkstatt\nprinter = lp\n";
  const std::string keys = kToPlatformStage + "{SNAP}" + choose(2, 1) + "{SNAP}" + kKeep + "{SNAP}" + pickButton(1) +
                           "{SNAP}q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 4u);
  EXPECT_EQ(e.snaps[0].block(1, 4),
            " Währung und E-Rechnungen\n\n"
            "Bisherige Währung (DM oder EUR)............ = DM\n"
            "Bisher E-Rechnungen (an oder aus).......... = aus");
  EXPECT_NE(e.snaps[1].all().find("Jetzt in EUR"), std::string::npos) << e.snaps[1].all();
  EXPECT_NE(e.snaps[2].all().find("orvantikus --convert-to-eur"), std::string::npos) << e.snaps[2].all();
  // The next main menu has the e-invoice key.
  EXPECT_EQ(e.snaps[3].text(1, 3, 15), "U= E-Rechnungen");
  EXPECT_EQ(confOf(e), "# Drucker der Werkstatt\nprinter = lp\ncurrency = EUR\neinvoice = on\n");

  // The next start reads them; the kept DM amounts are named once.
  ASSERT_EQ(e.run(startKeys('r') + "{SNAP}"), kExitScriptUsedUp) << e.stderr_text;
  EXPECT_EQ(e.snaps[0].text(52, 22, 4), "EUR=");
  EXPECT_NE(e.stderr_text.find("sind DM-Beträge und werden als EUR gezeigt"), std::string::npos) << e.stderr_text;
  EXPECT_TRUE(fs::is_directory(e.root() + "/orvantikus/einvoice"));

  // Back to DM (past the seller data, a stage while e-invoicing is on): e-invoicing
  // cannot stay on, and says so.
  ASSERT_EQ(e.run(kToPlatformStage + "0{RET}" + choose(1, 1) + "{SNAP}" + pickButton(1) + "{SNAP}q"), 0) << e.stderr_text;
  EXPECT_NE(e.snaps[0].all().find("E-Rechnungen gibt es nur in EUR"), std::string::npos) << e.snaps[0].all();
  EXPECT_EQ(e.snaps[1].text(1, 3, 15), std::string(15, ' '));
  EXPECT_EQ(confOf(e), "# Drucker der Werkstatt\nprinter = lp\ncurrency = DM\neinvoice = off\n");
}

TEST(PlatformStage, ConvertsTheDmAmountsWhenAskedAndKeepsTheOldFiles) {
  E2E e;
  writeFiles(e, dmFiles(false));
  const std::string keys = kToPlatformStage + choose(2, 0) + kConvert + "{SNAP}" + pickButton(1) + "q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("(4 Dateien)"), std::string::npos) << e.snaps[0].all();
  expectFiles(e, dmFiles(true), "converted");
  ASSERT_EQ(backupsOf(e), std::vector<std::string>{"DM-Sicherung-19950714"});
  for (const auto& [name, bytes] : dmFiles(false))
    EXPECT_EQ(fileBytes(e.root() + "/DM-Sicherung-19950714/" + name), bytes) << name;
  EXPECT_EQ(e.readFk("EURO.RDM").substr(0, 13), "umgerechnet\r\n");
}

TEST(EuroSwitch, TheCommandLineConvertsOnceAndNeverTwice) {
  E2E e;
  writeFiles(e, dmFiles(false));
  ASSERT_EQ(e.run("", "14.07.1995", "09:00:00", {"--convert-to-eur"}), 0) << e.stderr_text;
  expectFiles(e, dmFiles(true), "first");
  ASSERT_EQ(e.run("", "15.07.1995", "09:00:00", {"--convert-to-eur"}), 0) << e.stderr_text;
  expectFiles(e, dmFiles(true), "second");
  EXPECT_EQ(backupsOf(e), std::vector<std::string>{"DM-Sicherung-19950714"});
  for (const auto& [name, bytes] : dmFiles(false))
    EXPECT_EQ(fileBytes(e.root() + "/DM-Sicherung-19950714/" + name), bytes) << name;
}

TEST(EuroSwitch, AStartInEuroOffersTheConversionOnce) {
  struct Case {
    const char* name;
    bool dm_data;
    std::string keys;
    const char* mark;  // the first line of EURO.RDM
    bool converted;
  } cases[] = {
      {"convert", true, "{SNAP}" + kConvert + pickButton(1) + "{SNAP}", "umgerechnet", true},
      {"keep", true, "{SNAP}" + kKeep + pickButton(1) + "{SNAP}", "beibehalten", false},
      {"nothingInDm", false, "{SNAP}{SNAP}", "EUR", false},
  };
  for (const Case& c : cases) {
    E2E e;
    if (c.dm_data) writeFiles(e, dmFiles(false));
    std::ofstream(e.root() + "/platform.conf") << "currency = EUR\n";
    ASSERT_EQ(e.run(c.keys), kExitScriptUsedUp) << c.name << e.stderr_text;
    ASSERT_GE(e.snaps.size(), 2u) << c.name;
    EXPECT_EQ(e.snaps[0].all().find("Jetzt in EUR") != std::string::npos, c.dm_data) << c.name;
    EXPECT_EQ(e.snaps[1].text(1, 1, 14), "E= Einstellung") << c.name;
    EXPECT_EQ(e.readFk("EURO.RDM").substr(0, e.readFk("EURO.RDM").find('\r')), c.mark) << c.name;
    if (c.dm_data) expectFiles(e, dmFiles(c.converted), c.name);
    // Asked once: the next start goes straight to the menu.
    ASSERT_EQ(e.run("{SNAP}"), kExitScriptUsedUp) << c.name;
    EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung") << c.name;
  }
}

}  // namespace
}  // namespace orv::test
