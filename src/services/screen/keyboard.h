#pragma once
// Keyboard input: the key poll, the input line editor and the input items.
#include <cstdint>
#include <optional>
#include <string>

#include "services/devices.h"

namespace orv {

// "" when no key is waiting, one character, or "\0" + scan code.
std::string pollKey();
// Waits for the next key or click (the dialogs and the editor use it).
InputEvent waitEvent();

std::int32_t inputInteger(bool prompt);
double inputNumber(bool prompt);
std::string inputText(bool prompt);
std::string inputLine();
// A line that may hold the section sign (code page 437 shows it at 15h), for
// texts such as a legal note; elsewhere control characters are not typed.
std::string inputLineWithSectionSign();
constexpr std::uint8_t kSectionSign = 0x15;

// A pause of `ticks` that a key ends at once (the key stays for the next
// request): true when a key ended it. Where keys come only when asked for,
// the whole pause passes, as pauseTicks.
bool pauseUnlessKey(int ticks);
// A tone whose wait a key waiting ends, as pauseUnlessKey.
void toneUnlessKey(int hertz, int ticks);
// Whether a key is waiting, without waiting for one (false where keys come
// only when asked for).
bool keyWaiting();

// The Insert toggle of the keyboard: on means typed characters overwrite.
bool insertToggle();
void setInsertToggle(bool on);
void beep();

// Forgets a comma remainder waiting for the next input (restart).
void resetKeyboardState();

constexpr int kMaxLine = 255;

// One editing step of the input line editor, apart from the screen (for tests
// and the file selector's name field).
struct LineEdit {
  std::string text;
  int pos = 0;                // editing position, 0 .. text.size()
  bool section_sign = false;  // 15h is typed, not ignored
  enum class Result { Editing, Done, Beep, Ignored };
  Result apply(const InputEvent& ev, bool overwrite, bool escape_clears = true);
};

}  // namespace orv
