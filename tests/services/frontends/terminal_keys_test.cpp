/*
 * Checks how the bytes a terminal sends become key and click events in code page 437 characters
 * and PC scan codes. Whole inputs go through decodeKeys and are compared as short text made by
 * describe. The later tests feed a KeyDecoder piece by piece: feed takes bytes in, ready tells
 * that a decoded key waits, pending that an unfinished sequence is held, and next hands out one
 * key. An escape byte at the end stays undecided until more bytes or a flush settle it.
 */
#include "services/frontends/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// A compact text form of decoded keys: "c:NN" character, "s:NN" scan code,
// "click:C,R", "refused"; joined by blanks.
std::string describe(const std::vector<DecodedKey>& keys) {
  // The order of the checks matters: a refused key is named before its event is looked at, and a
  // scan code is shown only when the event has no character.
  std::string out;
  char buf[32];
  for (const auto& k : keys) {
    if (!out.empty()) out += ' ';
    if (k.kind == DecodedKey::Kind::Refused) {
      out += "refused";
    } else if (k.event.kind == InputEvent::Kind::Click) {
      std::snprintf(buf, sizeof buf, "click:%d,%d", k.event.col, k.event.row);
      out += buf;
    } else if (k.event.ch) {
      std::snprintf(buf, sizeof buf, "c:%02X", k.event.ch);
      out += buf;
    } else {
      std::snprintf(buf, sizeof buf, "s:%02X", k.event.scan);
      out += buf;
    }
  }
  return out;
}

struct Case {
  const char* name;
  // A std::string rather than a plain pointer, so that a case can contain a zero byte.
  std::string bytes;
  const char* expected;
};

TEST(TerminalKeys, DecodesTableOfCases) {
  // decodeKeys treats its input as complete, so an unfinished sequence at the end falls apart into
  // single keys: escape and bracket give c:1B c:5B. A character outside code page 437 gives one
  // refusal however many bytes it has. Modifiers on cursor and function keys are dropped. Clicks
  // count only as a left press within 80 columns and 25 rows; in the older mouse form 32 is added
  // to each value, so 37 and 35 mean column 5, row 3.
  const std::vector<Case> cases = {
      {"letters", "aZ9 ", "c:61 c:5A c:39 c:20"},
      {"return CR", "\r", "c:0D"},
      {"return LF", "\n", "c:0D"},
      {"backspace DEL", "\x7f", "c:08"},
      {"backspace BS", "\x08", "c:08"},
      {"tab", "\t", "c:09"},
      {"ctrl-c is a key", "\x03", "c:03"},
      {"ctrl-a", "\x01", "c:01"},
      {"lone escape", "\x1b", "c:1B"},
      {"escape escape", "\x1b\x1b", "c:1B c:1B"},
      {"escape then letter", "\x1bq", "c:1B c:71"},
      {"umlauts", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f", "c:84 c:94 c:81 c:8E c:99 c:9A c:E1"},
      {"section sign", "\xc2\xa7", "c:15"},
      {"euro sign is refused", "\xe2\x82\xac", "refused"},
      {"emoji is refused", "\xf0\x9f\x98\x80x", "refused c:78"},
      {"stray continuation byte",
       "\x80"
       "a",
       "refused c:61"},
      {"cut-short sequence",
       "\xc3"
       "a",
       "refused c:61"},
      {"up", "\x1b[A", "s:48"},
      {"down", "\x1b[B", "s:50"},
      {"right", "\x1b[C", "s:4D"},
      {"left", "\x1b[D", "s:4B"},
      {"ctrl-left", "\x1b[1;5D", "s:4B"},
      {"up application mode", "\x1bOA", "s:48"},
      {"home CSI H", "\x1b[H", "s:47"},
      {"end CSI F", "\x1b[F", "s:4F"},
      {"home 1~", "\x1b[1~", "s:47"},
      {"end 4~", "\x1b[4~", "s:4F"},
      {"home SS3", "\x1bOH", "s:47"},
      {"end SS3", "\x1bOF", "s:4F"},
      {"home rxvt", "\x1b[7~", "s:47"},
      {"end rxvt", "\x1b[8~", "s:4F"},
      {"insert", "\x1b[2~", "s:52"},
      {"delete", "\x1b[3~", "s:53"},
      {"page up", "\x1b[5~", "s:49"},
      {"page down", "\x1b[6~", "s:51"},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "s:3B s:3C s:3D s:3E"},
      {"F1-F5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "s:3B s:3C s:3D s:3E s:3F"},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "s:40 s:41 s:42 s:43 s:44"},
      {"F1-F5 linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "s:3B s:3C s:3D s:3E s:3F"},
      {"shift-F1 xterm", "\x1b[1;2P", "s:3B"},
      {"delete with modifier", "\x1b[3;5~", "s:53"},
      {"keypad enter", "\x1bOM", "c:0D"},
      {"keypad digits", "\x1bOp\x1bOy\x1bOk", "c:30 c:39 c:2B"},
      {"unknown sequences are dropped", "\x1b[200~x\x1b[201~\x1b[I\x1b[E", "c:78"},
      {"sgr left press", "\x1b[<0;12;7M", "click:12,7"},
      {"sgr left release ignored", "\x1b[<0;12;7m", ""},
      {"sgr right press ignored", "\x1b[<2;12;7M", ""},
      {"sgr wheel ignored", "\x1b[<64;12;7M", ""},
      {"sgr motion ignored", "\x1b[<32;12;7M", ""},
      {"sgr ctrl-click", "\x1b[<16;1;1M", "click:1,1"},
      {"sgr outside the grid", "\x1b[<0;81;3M\x1b[<0;3;26M", ""},
      {"sgr corner", "\x1b[<0;80;25M", "click:80,25"},
      {"x10 left press", std::string("\x1b[M") + char(32) + char(32 + 5) + char(32 + 3), "click:5,3"},
      {"keys around a sequence", "a\x1b[Ab", "c:61 s:48 c:62"},
      {"escape then bracket at the end", "\x1b[", "c:1B c:5B"},
      {"escape then O at the end", "\x1bO", "c:1B c:4F"},
      {"escape bracket then a control byte", "\x1b[\x01", "c:1B c:5B c:01"},
      {"ctrl-space dropped", std::string("\0x", 2), "c:78"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(decodeKeys(c.bytes)), c.expected) << c.name;
}

TEST(TerminalKeys, SequenceSplitAcrossReadsWaitsForTheRest) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_TRUE(d.pending());
  // The escape may be the key itself or the start of a sequence, so it is held and not yet handed
  // out.
  EXPECT_FALSE(d.ready());
  d.feed("[");
  EXPECT_FALSE(d.ready());
  d.feed("2");
  d.feed("~");
  // The final ~ completes ESC [ 2 ~, the insert key, and nothing is left over.
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(describe({*d.next()}), "s:52");
  EXPECT_FALSE(d.next());
}

TEST(TerminalKeys, Utf8SplitAcrossReadsWaitsForTheRest) {
  KeyDecoder d;
  d.feed("\xc3");
  // 0xC3 announces a second byte; only with 0xBC does it become ü, which is 0x81 in code page 437.
  EXPECT_FALSE(d.ready());
  d.feed("\xbc");
  EXPECT_EQ(describe({*d.next()}), "c:81");
}

TEST(TerminalKeys, FlushMakesALoneEscapeTheEscapeKey) {
  KeyDecoder d;
  d.feed("x\x1b");
  // Characters before the undecided escape are handed out without waiting for it.
  EXPECT_EQ(describe({*d.next()}), "c:78");
  EXPECT_FALSE(d.ready());
  EXPECT_TRUE(d.pending());
  d.flush();
  EXPECT_EQ(describe({*d.next()}), "c:1B");
  EXPECT_FALSE(d.pending());
}

TEST(TerminalKeys, ClearDropsPendingAndDecoded) {
  KeyDecoder d;
  // Leaves two decoded keys and an unfinished sequence, so clear has both kinds to drop.
  d.feed("ab\x1b[");
  d.clear();
  EXPECT_FALSE(d.ready());
  EXPECT_FALSE(d.pending());
  // Had ESC [ survived the clear, this A would complete the up arrow, s:48, instead of being a
  // letter.
  d.feed("A");
  EXPECT_EQ(describe({*d.next()}), "c:41");
}

TEST(TerminalKeys, OverlongGarbageSequenceIsDropped) {
  KeyDecoder d;
  // Forty digits without a final byte: the decoder gives up instead of holding input for ever.
  d.feed("\x1b[" + std::string(40, '1'));
  EXPECT_FALSE(d.pending());
  d.feed("x");
  // The first key to come out is the x, so the garbage gave no key and did not swallow the next
  // one.
  EXPECT_EQ(describe({*d.next()}), "c:78");
}

}  // namespace
}  // namespace orv
