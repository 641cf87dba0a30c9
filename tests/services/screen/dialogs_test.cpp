/*
 * Runs the modal alert and the file selection box on a fake platform and checks what they return
 * and draw. Keys and clicks are queued before the call, because the dialog takes them while it
 * waits and KeysExhausted is thrown once the queue runs dry. Two tests provoke that exception on
 * purpose: it leaves the dialog on the screen, so a text search can find the position to click in
 * a later call that draws the same box.
 */
#include "services/screen/dialogs.h"

#include <gtest/gtest.h>

#include "services/platform.h"
#include "services/screen/console.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

int answer(const std::string& keys, int default_button, const std::string& buttons = "A|B|C|D|E") {
  FakePlatform fp;
  fp.type(keys);
  return alert(1, dos("Frage"), default_button, buttons);
}

// The result is the button number counted from 1, or 0 for none: Escape gives 0 even with a
// default, and so does Return with default 0. The arrows wrap round the five buttons, so Left from
// 1 or from 0 lands on 5. In the last case 3 moves to 4, to 5 and back to 4.
TEST(Alert, KeyHandling) {
  struct Case {
    const char* keys;
    int def;
    int result;
  } cases[] = {
      {"{RET}", 0, 0},       {"{RET}", 2, 2},           {"{ESC}", 2, 0},
      {"{LEFT}{RET}", 1, 5}, {"{RIGHT}{RET}", 5, 1},    {"{RIGHT}{RET}", 0, 1},
      {"{LEFT}{RET}", 0, 5}, {"xy1{RIGHT}{RET}", 1, 2}, {"{RIGHT}{RIGHT}{LEFT}{RET}", 3, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(answer(c.keys, c.def), c.result) << c.keys << " default " << c.def;
}

TEST(Alert, RestoresTheScreenAndTheCursor) {
  FakePlatform fp;
  setColors(14, 1);
  printAt(1, 12);
  sayLine(dos("Zeile unter dem Alarm"));
  printAt(7, 3);
  // A copy, because the alert draws on the same screen model that is compared afterwards.
  ScreenModel before = screen();
  fp.type("{RET}");
  EXPECT_EQ(alert(3, dos("Eins|Zwei"), 1, dos("OK")), 1);
  EXPECT_EQ(screen().cells, before.cells);
  EXPECT_EQ(screen().pixels, before.pixels);
  EXPECT_EQ(screen().cursor_col, 7);
  EXPECT_EQ(screen().cursor_row, 3);
  EXPECT_EQ(screen().fg, 14);
}

TEST(Alert, LinesEscapesAndTooLargeAlerts) {
  // A backslash keeps the bar as text, and two bars in a row give an empty line.
  EXPECT_EQ(alertLines("a|b\\|c||d"), (std::vector<std::string>{"a", "b|c", "", "d"}));
  FakePlatform fp;
  std::string seventeen = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17";
  // An alert that does not fit returns 0 without waiting for a key.
  EXPECT_EQ(alert(1, seventeen, 1, dos("OK")), 0);
  EXPECT_EQ(alert(1, std::string(80, 'x'), 1, dos("OK")), 0);
  EXPECT_TRUE(fp.keys.empty());  // nothing was asked
}

TEST(Alert, ButtonsShareOneWidthAndAClickChooses) {
  FakePlatform fp;
  // The keys run out while the alert waits, so the drawn box can be inspected.
  fp.type("{RIGHT}");
  try {
    alert(2, dos("Wie viele?"), 2, dos(" 1 |ZWEI|drei3"));
  } catch (const KeysExhausted&) {
  }
  int col = 0, row = 0;
  for (int r = 1; r <= kRows && !row; ++r) {
    auto at = screen().rowText(r).find("ZWEI");
    if (at != std::string::npos) row = r, col = static_cast<int>(at) + 1;
  }
  ASSERT_GT(row, 0);
  // Equal widths: the widest caption "drei3" plus two is 7 for every button.
  std::string line = screen().rowText(row);
  EXPECT_NE(line.find("   1   "), std::string::npos);
  EXPECT_NE(line.find(" ZWEI  "), std::string::npos);
  EXPECT_NE(line.find(" drei3 "), std::string::npos);
  FakePlatform fresh;
  fresh.click(1, 1);  // outside every button: ignored
  // One column into the caption found above. The default is 1 here, so the result 2 comes from the
  // click.
  fresh.click(col + 1, row);
  EXPECT_EQ(alert(2, dos("Wie viele?"), 1, dos(" 1 |ZWEI|drei3")), 2);
}

TEST(FileSelect, CancelConfirmAndEmptiedName) {
  FakePlatform fp;
  fp.writeHost("R_12.RDX", "x");
  fp.writeHost("A_7.RDX", "x");
  fp.type("{ESC}");
  EXPECT_EQ(fileSelect("C:\\FK\\*.RDX", ".RDX"), "");
  // The name field starts as ".RDX"; with those four characters erased, Return gives the bare
  // folder.
  fp.type("{BS}{BS}{BS}{BS}{RET}");
  EXPECT_EQ(fileSelect("C:\\FK\\*.RDX", ".RDX"), "C:\\FK\\");
  // Typed in front of ".RDX"; the space is dropped and the name is put in capitals.
  fp.type("{HOME}r_ 12{RET}");
  EXPECT_EQ(fileSelect("C:\\FK\\*.RDX", ".RDX"), "C:\\FK\\R_12.RDX");
  // The trailing dot is dropped and no extension is added.
  fp.type("{BS}{BS}{BS}{BS}abc.{RET}");
  EXPECT_EQ(fileSelect("c:\\fk\\*.RDX", ".RDX"), "C:\\FK\\ABC");
}

TEST(FileSelect, ListInNameOrderChosenWithTheKeysOrTheMouse) {
  FakePlatform fp;
  fp.writeHost("R_12.RDX", "x");
  fp.writeHost("A_7.RDX", "x");
  fp.writeHost("NOTE.TXT", "x");
  // List: [..], A_7.RDX, R_12.RDX, then the drives. Down twice: R_12.RDX.
  fp.type("{TAB}{DOWN}{DOWN}{RET}");
  EXPECT_EQ(fileSelect("C:\\FK\\*.RDX", ".RDX"), "C:\\FK\\R_12.RDX");
  fp.type("{TAB}{DOWN}{RET}");
  EXPECT_EQ(fileSelect("C:\\FK\\*.RDX", ".RDX"), "C:\\FK\\A_7.RDX");
  // The parent entry opens C:\ (whose list starts with [FK]), and FK opens again.
  fp.type("{TAB}{RET}{RET}{DOWN}{RET}");
  EXPECT_EQ(fileSelect("C:\\FK\\*.RDX", ".RDX"), "C:\\FK\\A_7.RDX");
  try {
    fp.type("{TAB}");
    fileSelect("C:\\FK\\*.RDX", ".RDX");
  } catch (const KeysExhausted&) {
  }
  int row = 0, col = 0;
  for (int r = 1; r <= kRows && !row; ++r) {
    auto at = screen().rowText(r).find("R_12.RDX");
    if (at != std::string::npos) row = r, col = static_cast<int>(at) + 1;
  }
  ASSERT_GT(row, 0);
  EXPECT_EQ(screen().rowText(row).find("NOTE.TXT"), std::string::npos);
  fp.keys.clear();
  // Two clicks on the same entry choose it without Return.
  fp.click(col, row);
  fp.click(col, row);
  EXPECT_EQ(fileSelect("C:\\FK\\*.RDX", ".RDX"), "C:\\FK\\R_12.RDX");
}

}  // namespace
}  // namespace orv::test
