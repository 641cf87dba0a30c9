#include "services/frontends/window_frontend.h"

// The window's keys without a character, in the program's key events. Only
// SDL's key codes are used (no SDL call), so the unit tests have it without
// the window module; the module has its own copy.

#ifdef ORV_HAVE_WINDOW

#include "services/frontends/terminal_keys.h"

#include <SDL_keycode.h>

namespace orv {

std::optional<InputEvent> windowKeyEvent(std::int32_t sym, std::uint16_t mod) {
  auto key = [](std::uint8_t ch) { return InputEvent{InputEvent::Kind::Key, ch, 0, 0, 0}; };
  auto scan = [](std::uint8_t sc) { return InputEvent{InputEvent::Kind::Key, 0, sc, 0, 0}; };
  bool ctrl = (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_MODE | KMOD_GUI));
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z)  // as a terminal sends them: Ctrl-C is 3
    return key(static_cast<std::uint8_t>(sym - SDLK_a + 1));
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return scan(static_cast<std::uint8_t>(kScanF1 + (sym - SDLK_F1)));
  bool numlock = mod & KMOD_NUM;
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key(kKeyReturn);
    case SDLK_ESCAPE: return key(kKeyEsc);
    case SDLK_BACKSPACE: return key(kKeyBackspace);
    case SDLK_TAB: return (mod & KMOD_SHIFT) ? scan(kScanBackTab) : key(kKeyTab);
    case SDLK_UP: return scan(kScanUp);
    case SDLK_DOWN: return scan(kScanDown);
    case SDLK_LEFT: return scan(kScanLeft);
    case SDLK_RIGHT: return scan(kScanRight);
    case SDLK_HOME: return scan(kScanHome);
    case SDLK_END: return scan(kScanEnd);
    case SDLK_PAGEUP: return scan(kScanPgUp);
    case SDLK_PAGEDOWN: return scan(kScanPgDn);
    case SDLK_INSERT: return scan(kScanIns);
    case SDLK_DELETE: return scan(kScanDel);
    case SDLK_F11: return scan(kScanF11);
    case SDLK_F12: return scan(kScanF12);
    default: break;
  }
  if (numlock) return std::nullopt;  // the keypad types digits (as text)
  switch (sym) {
    case SDLK_KP_8: return scan(kScanUp);
    case SDLK_KP_2: return scan(kScanDown);
    case SDLK_KP_4: return scan(kScanLeft);
    case SDLK_KP_6: return scan(kScanRight);
    case SDLK_KP_7: return scan(kScanHome);
    case SDLK_KP_1: return scan(kScanEnd);
    case SDLK_KP_9: return scan(kScanPgUp);
    case SDLK_KP_3: return scan(kScanPgDn);
    case SDLK_KP_0: return scan(kScanIns);
    case SDLK_KP_PERIOD: return scan(kScanDel);
    default: return std::nullopt;
  }
}

}  // namespace orv

#endif  // ORV_HAVE_WINDOW
