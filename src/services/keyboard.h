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
  int pos = 0;  // editing position, 0 .. text.size()
  enum class Result { Editing, Done, Beep, Ignored };
  Result apply(const InputEvent& ev, bool overwrite, bool escape_clears = true);
};

}  // namespace orv
