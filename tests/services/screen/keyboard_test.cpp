/*
 * Checks keyboard input at three levels: LineEdit alone, fed event by event; the input functions,
 * which echo a line on the screen and return its items; and the polling of single keys. The item
 * functions keep the unread rest of a line between calls, so the order of calls decides which item
 * comes back. Tests that look at the screen set the cursor first, because the echo starts there.
 */
#include "services/screen/keyboard.h"

#include <gtest/gtest.h>

#include "services/platform.h"
#include "services/screen/console.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// The fake platform serves only to turn key names into events. They go straight to LineEdit, so
// overwriting is fixed by the caller for the whole run.
LineEdit edit(const std::string& keys, bool overwrite = false) {
  FakePlatform fp;
  fp.type(keys);
  LineEdit ed;
  while (!fp.keys.empty()) {
    InputEvent ev = fp.keys.front();
    fp.keys.pop_front();
    if (ed.apply(ev, overwrite) == LineEdit::Result::Done) break;
  }
  return ed;
}

// Up goes to the start of the line and Down to its end, so "abc{UP}x{END}y" gives "xabcy". Moving
// or deleting past either end changes nothing, and F1, PgUp and Tab are ignored.
TEST(LineEditor, EditingKeys) {
  struct Case {
    const char* keys;
    const char* text;
    int pos;
  } cases[] = {
      {"abc", "abc", 3},
      {"abc{BS}", "ab", 2},
      {"abc{LEFT}{LEFT}x", "axbc", 2},
      {"abc{HOME}{DEL}", "bc", 0},
      {"abc{UP}x{END}y", "xabcy", 5},
      {"abc{LEFT}{DOWN}z", "abcz", 4},
      {"abc{ESC}d", "d", 1},
      {"ab{HOME}{BS}", "ab", 0},
      {"ab{RIGHT}{RIGHT}{DEL}", "ab", 2},
      {"ab{F1}{PGUP}{TAB}c", "abc", 3},
  };
  for (const auto& c : cases) {
    LineEdit ed = edit(c.keys);
    EXPECT_EQ(ed.text, c.text) << c.keys;
    EXPECT_EQ(ed.pos, c.pos) << c.keys;
  }
}

TEST(LineEditor, OverwriteReplacesUnderThePosition) {
  LineEdit ed = edit("abc{HOME}xy", true);
  EXPECT_EQ(ed.text, "xyc");
  ed = edit("ab{HOME}{RIGHT}{RIGHT}zz", true);  // at the end it appends
  EXPECT_EQ(ed.text, "abzz");
}

TEST(LineEditor, FullLineBeepsAndKeepsItsText) {
  LineEdit ed;
  ed.text = std::string(255, 'a');
  ed.pos = 255;
  // Inserting would make 256 characters, so the key is refused.
  EXPECT_EQ(ed.apply(InputEvent{InputEvent::Kind::Key, 'b'}, false), LineEdit::Result::Beep);
  EXPECT_EQ(ed.text.size(), 255u);
  ed.pos = 0;  // overwriting is still possible on a full line
  EXPECT_EQ(ed.apply(InputEvent{InputEvent::Kind::Key, 'b'}, true), LineEdit::Result::Editing);
  EXPECT_EQ(ed.text[0], 'b');
}

TEST(Inputs, IntegerItemsAndTheCommaRemainder) {
  FakePlatform fp;
  // Leading spaces are skipped, the letters end the number, and the fraction is cut towards zero:
  // -7.9 gives -7, not -8. In "5,16" the comma ends the first item and 16 waits for the next call.
  fp.type("  -7.9xyz{RET}abc{RET}5,16{RET}");
  EXPECT_EQ(inputInteger(false), -7);
  EXPECT_EQ(fp.beeps, 0);
  // Letters only: beep, then a new line is read.
  EXPECT_EQ(inputInteger(false), 5);
  EXPECT_EQ(fp.beeps, 1);
  EXPECT_EQ(inputInteger(false), 16);  // from the rest, without waiting
  EXPECT_TRUE(fp.keys.empty());
}

TEST(Inputs, TextItemsQuotesAndWholeLines) {
  FakePlatform fp;
  fp.type("Meier, Hans{RET}\"a,b\",c{RET}x,y{RET}");
  EXPECT_EQ(inputText(false), "Meier");
  // The space after the comma belongs to the item; only quotes keep a comma inside one.
  EXPECT_EQ(inputText(false), " Hans");
  EXPECT_EQ(inputText(false), "a,b");
  EXPECT_EQ(inputText(false), "c");
  EXPECT_EQ(inputLine(), "x,y");
}

TEST(Inputs, PromptIsShownOnlyWhenAskedAndScreenShowsTheLine) {
  FakePlatform fp;
  printAt(3, 4);
  fp.type("42{RET}");
  EXPECT_EQ(inputInteger(true), 42);
  // The prompt takes columns 3 and 4, so the answer begins in column 5.
  EXPECT_EQ(screen().rowText(4).substr(0, 8), "  ? 42  ");
  EXPECT_EQ(screen().cursor_col, 1);
  EXPECT_EQ(screen().cursor_row, 5);
  printAt(1, 7);
  fp.type("x{BS}9{RET}");
  EXPECT_DOUBLE_EQ(inputNumber(false), 9);
  EXPECT_EQ(screen().rowText(7).substr(0, 3), "9  ");
}

TEST(Inputs, LineAtTheBottomScrollsWhenItWraps) {
  FakePlatform fp;
  printAt(75, 25);
  sayLine(dos(""));
  printAt(75, 24);
  // Six characters fit in columns 75 to 80, and the other four go on to the next row.
  fp.type(std::string(10, 'z') + "{RET}");
  EXPECT_EQ(inputLine(), std::string(10, 'z'));
  // The line wrapped onto row 25 and the Return scrolled the screen by one row.
  EXPECT_EQ(screen().rowText(23).substr(74), "zzzzzz");
  EXPECT_EQ(screen().rowText(24).substr(0, 5), "zzzz ");
}

// However the line was edited, the screen shows it as typed: what a shorter
// line left is blanked, cells the line never reached keep what they held.
TEST(Inputs, EditedLineShowsAsTyped) {
  // The echo starts in column 3 of a row full of #. In the second case "abcdef" shrinks to "def":
  // the three cells it gave up turn blank, and the # beyond them stay.
  struct Case {
    const char* keys;
    const char* row;
  } cases[] = {
      {"abcd{LEFT}{LEFT}{BS}x{RET}", "##axcd####"},
      {"abcdef{HOME}{DEL}{DEL}{DEL}{RET}", "##def   ##"},
      {"abc{ESC}xy{RET}", "##xy #####"},
      {"abc{HOME}{INS}xy{INS}{RET}", "##xyc#####"},
      {"ab{LEFT}{RIGHT}{END}{RET}", "##ab######"},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    printAt(1, 3);
    say(std::string(80, '#'));
    printAt(3, 3);
    fp.type(c.keys);
    inputLine();
    EXPECT_EQ(screen().rowText(3).substr(0, 10), c.row) << c.keys;
  }
}

TEST(Inputs, LineEditedAfterItScrolledTheScreen) {
  FakePlatform fp;
  printAt(75, 25);
  // Home and Del must find the start of the line on row 24, where the scroll moved it. Nine
  // characters remain, six on that row and three below, and the tenth cell is blanked.
  fp.type(std::string(10, 'z') + "{HOME}{DEL}{RET}");
  EXPECT_EQ(inputLine(), std::string(9, 'z'));
  // The sixth key scrolled the line's start up to row 24, the Return once more.
  EXPECT_EQ(screen().rowText(23).substr(74), "zzzzzz");
  EXPECT_EQ(screen().rowText(24).substr(0, 5), "zzz  ");
}

TEST(Keys, PollGivesTwoCharactersForKeysWithoutACode) {
  FakePlatform fp;
  fp.type("a{LEFT}{F1}");
  EXPECT_EQ(pollKey(), "a");
  // The length is given because the string begins with a NUL, at which a plain literal would end.
  EXPECT_EQ(pollKey(), std::string("\0\x4b", 2));
  EXPECT_EQ(pollKey(), std::string("\0\x3b", 2));
}

TEST(Keys, InsertToggleSwitchesToOverwrite) {
  FakePlatform fp;
  fp.type("abc{HOME}{INS}xy{RET}");
  EXPECT_EQ(inputLine(), "xyc");
  // True means overwriting, switched on here by the single Insert key.
  EXPECT_TRUE(insertToggle());
}

}  // namespace
}  // namespace orv::test
