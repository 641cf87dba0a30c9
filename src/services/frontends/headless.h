#pragma once
// The headless front end: keys from a script, snapshots to a file, a virtual
// clock that moves only by pauses, tones and {WAIT}.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/devices.h"
#include "services/dos/clock.h"

namespace orv {

// The exit status when the key script is used up while the program still
// waits for a key (the end of every test run that does not quit).
inline constexpr int kExitScriptUsedUp = 3;

struct ScriptItem {
  enum class Kind { Key, Click, Snap, Wait, Date, Time, Printer } kind = Kind::Key;
  InputEvent event;  // Key, Click
  int count = 0;     // Wait
  CivilTime when;    // Date (day, month, year) or Time (hour, minute, second)
  PrinterState printer = PrinterState::Ready;
};

// A script longer than this is no typed one.
inline constexpr std::size_t kMaxKeyScriptBytes = 16u << 20;

// Reads a key script file whole ("-": standard input). Gives false, with the
// German reason, when it cannot be opened, is larger than the limit or holds
// a NUL byte (no text).
bool readKeyScript(const std::string& path, std::string& out, std::string& why_not);
// Parses a key script (UTF-8). Gives false and an error text for a bad script.
bool parseKeyScript(const std::string& utf8, std::vector<ScriptItem>& out, std::string& error);
bool checkKeyScript(const std::string& utf8, std::string& error);
// The item of the script at byte i, and i moved past it.
enum class ScriptStep { Item, End, Bad };
ScriptStep nextScriptItem(const std::string& utf8, std::size_t& i, ScriptItem& item, std::string& error);

// Appends one snapshot of the text layer (format of the headless interface).
std::string snapshotText(const ScreenModel& screen, int number);

class HeadlessFrontend : public KeyDevice, public DisplayDevice, public SoundDevice, public TimeDevice {
 public:
  // `script` passed checkKeyScript; its items are taken from the text as they are asked for.
  HeadlessFrontend(std::string script, std::string screen_file);
  std::optional<InputEvent> request(KeyWait wait) override;
  void discardTypeAhead() override {}
  void show(const ScreenModel&) override {}
  void animate(const ScreenModel&) override {}
  bool showsFrames() const override { return false; }
  void beep() override {}
  void tone(int, int) override {}
  std::int64_t nowMs() override;
  void passTicks(int n) override { ticks_ += n; }
  // Appends a snapshot of the current screen.
  void snap();

 private:
  std::string script_;
  std::size_t next_ = 0;  // byte of the next item
  ScriptItem item_;
  int waiting_ = 0;
  std::string screen_file_;
  int snapshots_ = 0;
  std::int64_t base_ms_;
  std::int64_t ticks_ = 0;
};

}  // namespace orv
