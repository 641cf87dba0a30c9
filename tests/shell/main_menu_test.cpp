#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/e2e.h"

namespace orv::test {
namespace {

TEST(MainMenuFlow, StartShowsMenuAndClockThenQuitEndsWithZero) {
  E2E e;
  int st = e.run("{SNAP}{WAIT 40}{SNAP}q", "14.07.1995", "09:05:30");
  EXPECT_EQ(st, 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 80), "E= Einstellung   R= Rechnung   A= Angebot   M= Mahnung   B= Brief   L= Dat.laden");
  EXPECT_EQ(s.text(1, 2, 80), "F= Freier Platz  I= Infos      Q= Ende      D= Kundendt. K= Rechn./Angeb.löschen");
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.text(27, 9, 20), "    Korlund Software");
  EXPECT_EQ(s.text(27, 12, 24), "O R V A N T I K U S  P C");
  EXPECT_EQ(s.colorAt(27, 12), "80");
  EXPECT_EQ(s.text(35, 20, 10), "14.07.1995");
  // The clock runs while the menu waits: 40 ticks are a little over two seconds.
  std::string t1 = s.text(36, 18, 8), t2 = e.snaps[1].text(36, 18, 8);
  EXPECT_NE(t1, t2);
  EXPECT_EQ(t1.substr(0, 6), "09:05:");
}

TEST(MainMenuFlow, InfoAlertLeavesTheMenuIntact) {
  E2E e;
  int st = e.run("{SNAP}i{SNAP}{RET}{SNAP}q");
  EXPECT_EQ(st, 0);
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_NE(e.snaps[1].all().find("Fakturierungsprogramm"), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find("Version 3,00  -1995-"), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find("O K"), std::string::npos);
  // After the button the menu screen is what it was, but for the clock rows.
  for (int r : {1, 2, 9, 12, 20}) EXPECT_EQ(e.snaps[2].rows[r - 1], e.snaps[0].rows[r - 1]) << r;
}

TEST(MainMenuFlow, OtherKeysDoNothing) {
  E2E e;
  int st = e.run("{SNAP}7{RET}{LEFT}{F1}x{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);  // the script ran out at the menu
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_EQ(e.snaps[1].rows[0], e.snaps[0].rows[0]);
  EXPECT_EQ(e.snaps[1].rows[11], e.snaps[0].rows[11]);
}

struct BrokenSettings {
  const char* name;
  const char* content;  // nullptr: the file is missing
};
// How gtest and ctest name the case.
void PrintTo(const BrokenSettings& c, std::ostream* os) { *os << c.name; }

class GlobalErrorAlertFlow : public ::testing::TestWithParam<BrokenSettings> {};

TEST_P(GlobalErrorAlertFlow, NeustartShowsTitleAgainAndEscapeEnds) {
  E2E e;
  if (GetParam().content)
    e.writeFk("MWST", GetParam().content);
  else
    e.removeFk("MWST");
  int st = e.run("{SNAP}{RET}{SNAP}{ESC}");
  EXPECT_EQ(st, 0);
  ASSERT_EQ(e.snaps.size(), 2u);
  for (const auto& s : e.snaps) {
    std::string all = s.all();
    EXPECT_NE(all.find("ORVANTIKUS PC Programmfehler:"), std::string::npos) << all;
    EXPECT_NE(all.find("* Datei MWST.RDM fehlt oder"), std::string::npos);
    EXPECT_NE(all.find("* Zu löschende Datei nicht vorhanden."), std::string::npos);
    EXPECT_NE(all.find("Neustart"), std::string::npos);
    EXPECT_NE(all.find("Programm abbrechen"), std::string::npos);
    // The alert stands on the wiped title screen: nothing else is left.
    for (int r : {1, 2, 3, 8, 18, 25}) EXPECT_EQ(s.rows[r - 1], std::string(80, ' ')) << r;
  }
  // Neustart ran the title screen again and met the same failure.
  EXPECT_EQ(e.snaps[0].all(), e.snaps[1].all());
}

INSTANTIATE_TEST_SUITE_P(Settings, GlobalErrorAlertFlow,
                         ::testing::Values(BrokenSettings{"missing", nullptr},
                                           BrokenSettings{"short", "3\r\n14\r\n19\r\n27\r\n"},
                                           BrokenSettings{"noLineEnd", "3\r\n14\r\n19\r\n27\r\n5"},
                                           BrokenSettings{"text", "3\r\n14\r\nxx\r\n27\r\n5\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenuFlow, ProgrammAbbrechenEndsWithZero) {
  E2E e;
  e.removeFk("MWST");
  EXPECT_EQ(e.run("{RIGHT}{RET}"), 0);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The printer chosen once in the platform settings beside the drive folders;
// the command line wins.
TEST(PlatformSettings, ChooseThePrinterUnlessTheCommandLineDoes) {
  E2E e;
  e.writeFk("KARTEI.RDM", std::string(146, ' ') + cp437("Herrn") + std::string(5, ' ') + std::string(136, 'x'));
  e.writeFk("ADN", "1\r\n");
  std::string chosen = e.root() + "/chosen.prn", given = e.root() + "/given.prn";
  std::ofstream(e.root() + "/platform.conf") << "# Drucker\n  printer = file:" << chosen << "  \n";
  std::string keys = e.root() + "/labels.keys";
  std::ofstream(keys) << "d4{RET}{RET}1{RET}{RET}00q";  // one label of customer 1
  std::string cmd = std::string(ORV_BINARY) + " --ui headless --date 14.07.1995 --drive-c " + e.root() + "/C --keys " +
                    keys + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(chosen, std::ios::binary);
  std::string printed((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(printed.substr(0, 24), cp437("Herrn") + std::string(18, ' ') + "1");
  ASSERT_EQ(std::system((cmd + " --printer file:" + given).c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(given));
  std::ofstream(e.root() + "/platform.conf", std::ios::trunc) << "kaputt\n";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
  std::ofstream(e.root() + "/platform.conf", std::ios::trunc) << "printer = nonsense\n";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
}

}  // namespace
}  // namespace orv::test
