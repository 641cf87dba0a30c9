#pragma once
// The window front end: the 640 by 350 screen in an SDL2 window, scaled by a
// whole factor, the glyphs from a console font, keys and clicks from the
// window, tones on the sound card. Built only where SDL2 is installed
// (ORV_HAVE_WINDOW), as the module orvantikus-window.so beside the binary,
// which is loaded only when the window is chosen: a start without it maps no
// SDL2. For tests, ORV_WINDOW_SCREENSHOT_DIR=DIR makes it write every new
// picture it shows to DIR as shot-0001.bmp, shot-0002.bmp, ...
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/devices.h"

namespace orv {

// What the window module gives: one object for keys, screen and sound.
//   request: Poll shows the screen and waits for an event until the next
//     second of the program's clock; Block waits for a key or click. Closing
//     the window (or SIGTERM, SIGHUP, SIGINT) ends the program at the next key
//     request or picture.
//   animate: presents at most every 15 ms and paces each call by about 1 ms.
//   tone: the program's clock (TimeDevice::passTicks) lets the ticks pass meanwhile.
class WindowFrontend : public KeyDevice, public DisplayDevice, public SoundDevice {
 public:
  ~WindowFrontend() override = default;
};

// Loads the window module and opens the window; nullptr and the reason when
// the module or its libraries are missing, no suitable font is found or no
// display can be opened. The module stays loaded for the rest of the run.
std::unique_ptr<WindowFrontend> makeWindowFrontend(std::string& why_not);

// The key event of a window key without a character (SDL key code and
// modifier state); nullopt for keys that come as text or are no key of the
// program. Exposed for tests.
std::optional<InputEvent> windowKeyEvent(std::int32_t sdl_keycode, std::uint16_t sdl_mod);

// The module's one entry point: a new window (to be deleted by its owner), or
// nullptr with the reason.
inline constexpr const char* kWindowModuleName = "orvantikus-window.so";
inline constexpr const char* kWindowModuleEntry = "orvOpenWindow";
using OpenWindowFn = WindowFrontend* (*)(std::string* why_not);

// Shows a refusal (UTF-8) in a message box where a display exists; nothing
// where the module or a display is missing.
void showWindowRefusal(const std::string& message);
inline constexpr const char* kWindowRefusalEntry = "orvShowRefusal";
using ShowRefusalFn = void (*)(const char* message);

}  // namespace orv
