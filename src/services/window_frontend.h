#pragma once
// The window front end: the 640 by 350 screen in an SDL2 window, scaled by a
// whole factor, the glyphs from a console font, keys and clicks from the
// window, tones on the sound card. Built only where SDL2 is installed
// (ORV_HAVE_WINDOW). For tests, ORV_WINDOW_SCREENSHOT_DIR=DIR makes it write
// every new picture it shows to DIR as shot-0001.bmp, shot-0002.bmp, ...
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/devices.h"

namespace orv {

class WindowFrontend : public KeyDevice, public DisplayDevice, public SoundDevice {
 public:
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  // Poll shows the screen and waits for an event until the next second of the
  // program's clock; Block waits for a key or click. Closing the window (or
  // SIGTERM, SIGHUP, SIGINT) ends the program at the next key request.
  std::optional<InputEvent> request(KeyWait wait) override;
  void discardTypeAhead() override;
  void show(const ScreenModel& screen) override;
  // Presents at most every 15 ms and paces each call by about 1 ms.
  void animate(const ScreenModel& screen) override;
  void beep() override;
  void tone(int hertz, int ticks) override;

 private:
  struct Impl;
  WindowFrontend();
  friend std::unique_ptr<WindowFrontend> makeWindowFrontend(std::string& why_not);
  std::unique_ptr<Impl> impl_;
};

// Opens the window; nullptr and the reason when no suitable font is found or
// no display can be opened.
std::unique_ptr<WindowFrontend> makeWindowFrontend(std::string& why_not);

// The key event of a window key without a character (SDL key code and
// modifier state); nullopt for keys that come as text or are no key of the
// program. Exposed for tests.
std::optional<InputEvent> windowKeyEvent(std::int32_t sdl_keycode, std::uint16_t sdl_mod);

}  // namespace orv
