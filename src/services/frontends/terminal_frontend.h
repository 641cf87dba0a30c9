#pragma once
// The terminal front end: the screen model on a character terminal through
// ncursesw, keys and mouse clicks read from the terminal, the bell. It is the
// module orvantikus-terminal.so beside the binary, loaded when a terminal is
// chosen, so that a headless or window run maps no curses.
#include <memory>
#include <optional>

#include "services/devices.h"

namespace orv {

// SIGTERM and SIGHUP end the program with status 0 after the terminal is given
// back; SIGINT, SIGPIPE and SIGXFSZ are ignored; the other signals that end a
// program (faults, SIGQUIT, SIGUSR1/2, the timers) give the terminal back and
// then take their usual effect; SIGTSTP gives it back for the stop; SIGWINCH
// wakes a waiting key request and SIGCONT redraws the screen. Safe to call
// more than once.
void installTerminalSignals();

// What the program holds of the terminal front end: keys, screen and sound.
// Nothing of it lives only in the module (the class below does), so the
// program links without the module's symbols.
class TerminalDevices : public KeyDevice, public DisplayDevice, public SoundDevice {
 public:
  ~TerminalDevices() override = default;
};

class TerminalFrontend : public TerminalDevices {
 public:
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Poll shows the screen and sleeps until a key or the next second of the
  // program's clock; Block waits for a key or click. While the terminal is
  // smaller than 80 x 25 it asks to be enlarged and delivers no keys.
  std::optional<InputEvent> request(KeyWait wait) override;
  void discardTypeAhead() override;
  // Sleeps until input or the time is up (a signal or resize ends it early).
  std::optional<bool> keyWithin(int ms) override;
  // Draws what changed since the last call.
  void show(const ScreenModel& screen) override;
  // Presents at most every 33 ms and paces each call by about 1 ms.
  void animate(const ScreenModel& screen) override;
  void beep() override;
  void tone(int hertz, int ticks) override;
  // Gives the terminal back as it was (also done by the destructor, at exit
  // and on SIGTERM/SIGHUP).
  void restore();

 private:
  struct Impl;
  TerminalFrontend();
  friend std::unique_ptr<TerminalFrontend> makeTerminalFrontend();
  std::unique_ptr<Impl> impl_;
};

// Starts the terminal front end; nullptr (with a message on standard error)
// when standard input or output is no terminal or curses cannot start. Inside
// the module only; the program calls loadTerminalFrontend.
std::unique_ptr<TerminalFrontend> makeTerminalFrontend();

// Loads the module and starts the terminal front end; nullptr with a message
// on standard error as makeTerminalFrontend, or when the module or curses is
// missing. The module stays loaded for the rest of the run.
std::unique_ptr<TerminalDevices> loadTerminalFrontend();

// The module's one entry point: a started terminal front end (to be deleted
// by its owner), or nullptr.
inline constexpr const char* kTerminalModuleName = "orvantikus-terminal.so";
inline constexpr const char* kTerminalModuleEntry = "orvOpenTerminal";
using OpenTerminalFn = TerminalDevices* (*)();

}  // namespace orv
