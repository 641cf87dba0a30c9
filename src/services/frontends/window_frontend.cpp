#include "services/frontends/window_frontend.h"

#ifdef ORV_HAVE_WINDOW

#include <dlfcn.h>
#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>
#include <vector>

#include "services/dos/clock.h"
#include "services/frontends/psf_font.h"
#include "services/frontends/terminal_keys.h"
#include "services/frontends/window_render.h"
#include "services/platform.h"
#include "services/session/system.h"
#include "services/text/cp437.h"

#include <SDL.h>

namespace orv {
namespace {

constexpr auto kAnimateFrame = std::chrono::milliseconds(15);
constexpr auto kAnimateStep = std::chrono::microseconds(1000);
// Room left for the title bar and panels when choosing the scale.
constexpr int kDesktopReserveH = 40;
constexpr int kMaxPointerScale = 3;
constexpr int kSampleRate = 22050;
constexpr int kToneVolume = 3000;
// The refusal beep of a PC: 800 Hz for a quarter second.
constexpr int kBeepHertz = 800, kBeepMs = 250;

volatile sig_atomic_t g_end_signal = 0;
int g_signal_pipe[2] = {-1, -1};
extern "C" void onWindowEndSignal(int) {
  g_end_signal = 1;
  const int saved = errno;
  const char c = 1;
  if (::write(g_signal_pipe[1], &c, 1) < 0) {
  }  // a full pipe already holds a wake-up
  errno = saved;
}

// SDL's wait takes no file descriptor and sleeps on through a signal: a thread
// that sleeps in read() on the signal pipe turns a signal into an event, so
// the wait never has to wake to look at the flag.
void wakeOnSignals() {
  if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0) return;
  std::thread([] {
    char c;
    while (::read(g_signal_pipe[0], &c, 1) > 0 || errno == EINTR) {
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  }).detach();
}

void installEndSignals() {
  wakeOnSignals();
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onWindowEndSignal;
  // Ending at the next key request keeps every file consistent, as the Q key does.
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

// Only a display a user sees: SDL's off-screen and dummy drivers would give a
// window nobody can reach, and a console driver would take over the screen.
bool isRealVideoDriver(const char* name) {
  return name && (std::strcmp(name, "x11") == 0 || std::strcmp(name, "wayland") == 0);
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A sound server or a playback device: without one, opening audio only makes
// the sound libraries complain on standard error.
bool soundDevicePresent() {
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
    if (pathExists(std::string(run) + "/pulse/native") || pathExists(std::string(run) + "/pipewire-0")) return true;
  glob_t g{};
  bool found = ::glob("/dev/snd/pcmC*D*p", 0, nullptr, &g) == 0 && g.gl_pathc > 0;
  ::globfree(&g);
  return found;
}

extern "C" void discardSdlLog(void*, int, SDL_LogPriority, const char*) {}
extern "C" void discardAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its errors to standard error itself; the library SDL loads is
// the one loaded here, so its handler is set once for both.
void silenceAlsa() {
  void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(lib, "snd_lib_error_set_handler"));
  if (set) set(discardAlsaError);
}

// A window destroyed from outside (xkill) breaks the X connection; Xlib would
// end the program with status 1. Between two key requests there is nothing
// half-written that a later step would complete, so it ends as closing does.
extern "C" int endOnLostDisplay(void*) { ::_exit(0); }

void catchLostDisplay() {
  void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return;
  auto set = reinterpret_cast<void* (*)(int (*)(void*))>(::dlsym(lib, "XSetIOErrorHandler"));
  if (set) set(endOnLostDisplay);
}

// Starts SDL's video on X11 or Wayland only; SDL_VIDEODRIVER may choose one of them.
bool startRealVideo(std::string& why_not) {
  // A driver is tried only where its display is named: probing an absent one
  // makes its library complain on standard error.
  std::vector<std::string> drivers;
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  if (!env("DISPLAY").empty()) drivers.push_back("x11");
  if (!env("XDG_RUNTIME_DIR").empty() &&
      (!env("WAYLAND_DISPLAY").empty() || pathExists(env("XDG_RUNTIME_DIR") + "/wayland-0")))
    drivers.push_back("wayland");
  if (const char* env = std::getenv("SDL_VIDEODRIVER"); env && *env) {
    if (!isRealVideoDriver(env)) {
      why_not = std::string("das Fenster lässt sich nicht öffnen: der Videotreiber ") + env +
                " zeigt kein Fenster (nur x11 oder wayland)";
      return false;
    }
    drivers = {env};
  }
  std::string errors = drivers.empty() ? "DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt" : "";
  for (const auto& d : drivers) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, d.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) == 0 && isRealVideoDriver(SDL_GetCurrentVideoDriver())) return true;
    errors += (errors.empty() ? "" : ", ") + d + ": " + SDL_GetError();
    SDL_Quit();
  }
  why_not = "das Fenster lässt sich nicht öffnen: kein X11- oder Wayland-Bildschirm (" + errors + ")";
  return false;
}

// OpenGL drawn by the processor (a virtual display, no graphics card)?
bool softwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, soft)) return true;
  return false;
}

// The graphics card where there is one. Without one, SDL's own software
// renderer: it draws the few changed pictures in this thread, where a software
// OpenGL would keep a rasterizer thread per core.
SDL_Renderer* createRenderer(SDL_Window* window) {
  // Mesa's software OpenGL would start its threads before it can be asked what it is.
  ::setenv("LP_NUM_THREADS", "0", 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer && softwareOpenGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) {
    // Else SDL backs the software renderer's window picture with OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

// The whole factor that fits the 640 x 350 screen onto the desktop.
int chooseScale() {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return 1;
  return std::max(1, std::min(r.w / kPixW, (r.h - kDesktopReserveH) / kPixH));
}

struct Impl {
  CellFont font;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Cursor* hand = nullptr;
  SDL_Cursor* arrow = nullptr;
  SDL_AudioDeviceID audio = 0;
  int audio_rate = kSampleRate;
  double tone_phase = 0;
  int scale = 1;
  bool video_up = false;

  std::deque<InputEvent> queue;
  bool quit = false;
  bool exposed = false;  // the window needs its picture again
  const ScreenModel* model = nullptr;
  RgbImage image;
  bool image_valid = false;
  bool keeps_picture = false;  // the renderer keeps its picture between frames (software)
  const ScreenModel* shown_model = nullptr;
  std::array<Cell, kCols * kRows> shown_cells{};
  std::uint64_t shown_revision = 0;
  bool shown_cursor = false;
  int shown_cursor_col = 0, shown_cursor_row = 0;
  int shown_pointer = -1;
  std::chrono::steady_clock::time_point last_present{};

  std::string shot_dir;  // test hook: every new picture as a BMP file
  RgbImage shot;
  int shots = 0;

  bool start(std::string& why_not);
  void stop();
  void openAudio();
  void makePointers();
  void handle(const SDL_Event& e);
  void pump();
  void present(const ScreenModel& s);
  void saveShot();
  void takeText(const char* utf8);
  void takeClick(int x, int y);
  void playSquare(int hertz, int ms);
  void beep();
  [[noreturn]] void end();
};

bool Impl::start(std::string& why_not) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click that brings the window to the front also counts (a button under it is chosen).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_LogSetOutputFunction(discardSdlLog, nullptr);
  if (!startRealVideo(why_not)) return false;
  video_up = true;
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) catchLostDisplay();
  scale = chooseScale();
  window = SDL_CreateWindow("ORVANTIKUS PC", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPixW * scale,
                            kPixH * scale, SDL_WINDOW_RESIZABLE);
  if (window) renderer = createRenderer(window);
  SDL_RendererInfo info{};
  keeps_picture = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (renderer) texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kPixW, kPixH);
  if (!texture) {
    why_not = std::string("das Fenster lässt sich nicht öffnen: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window, kPixW, kPixH);
  // A larger window (maximised) shows the largest whole factor, centred.
  SDL_RenderSetLogicalSize(renderer, kPixW, kPixH);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  makePointers();
  openAudio();
  SDL_StartTextInput();
  // Only presses count: movements and releases would merely wake the waits.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING})
    SDL_EventState(type, SDL_IGNORE);
  if (const char* dir = std::getenv("ORV_WINDOW_SCREENSHOT_DIR"); dir && *dir) shot_dir = dir;
  installEndSignals();
  return true;
}

void Impl::stop() {
  if (audio) SDL_CloseAudioDevice(audio);
  if (hand) SDL_FreeCursor(hand);
  if (arrow) SDL_FreeCursor(arrow);
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (video_up) SDL_Quit();
  audio = 0, hand = arrow = nullptr, texture = nullptr, renderer = nullptr, window = nullptr;
  video_up = false;
}

// No sound card is no fault: tones are then quiet waits, as in the terminal.
void Impl::openAudio() {
  if (!soundDevicePresent()) return;
  silenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!audio) {
    // Its device watcher would wake ten times a second for nothing.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audio_rate = have.freq;
  SDL_PauseAudioDevice(audio, 0);
}

// The hand of shape 3 from our own bitmap, at the window's scale so that it
// keeps its size against the screen.
void Impl::makePointers() {
  int k = std::min(scale, kMaxPointerScale), side = 16 * k, bytes = side / 8;
  std::vector<Uint8> data(static_cast<std::size_t>(bytes * side), 0), mask(data.size(), 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      char c = kHandPointer[y / k][x / k];
      Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      std::size_t at = static_cast<std::size_t>(y * bytes + x / 8);
      if (c == '#') data[at] |= bit;  // black outline
      if (c != ' ') mask[at] |= bit;  // '.' is white
    }
  hand = SDL_CreateCursor(data.data(), mask.data(), side, side, kHandHotX * k, kHandHotY * k);
  if (!hand) hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

void Impl::takeText(const char* utf8) {
  std::string text(utf8);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = decodeUtf8(text, i);
    auto byte = unicodeToCp437(cp);
    if (!byte || *byte == 0) {
      beep();  // a character code page 437 lacks
      continue;
    }
    queue.push_back(InputEvent{InputEvent::Kind::Key, *byte, 0, 0, 0});
  }
}

// Coordinates come in screen pixels (the renderer maps them from the window).
void Impl::takeClick(int x, int y) {
  if (x < 0 || x >= kPixW || y < 0 || y >= kPixH) return;  // the border of a larger window
  queue.push_back(InputEvent{InputEvent::Kind::Click, 0, 0, x / kCellW + 1, y / kCellH + 1});
}

void Impl::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        quit = true;
      else
        exposed = true;  // shown, resized, uncovered: draw it again
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      image_valid = false;
      exposed = true;
      break;
    case SDL_KEYDOWN:
      if (auto ev = windowKeyEvent(e.key.keysym.sym, e.key.keysym.mod)) queue.push_back(*ev);
      break;
    case SDL_TEXTINPUT: takeText(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) takeClick(e.button.x, e.button.y);
      break;
    default: break;
  }
}

void Impl::pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void Impl::present(const ScreenModel& s) {
  model = &s;
  last_present = std::chrono::steady_clock::now();
  if (s.pointer_shape != shown_pointer) {
    SDL_SetCursor(s.pointer_shape == 3 ? hand : arrow);
    shown_pointer = s.pointer_shape;
  }
  bool same = image_valid && s.revision == shown_revision && s.cursor_visible == shown_cursor &&
              (!s.cursor_visible || (s.cursor_col == shown_cursor_col && s.cursor_row == shown_cursor_row));
  if (same && !exposed) return;
  // The cells whose text, colours or pixels changed, and the cursor's old and
  // new cells, are drawn again; their bounding box goes to the texture.
  SDL_Rect box{0, 0, kPixW, kPixH};
  const bool whole = !image_valid || shown_model != &s || s.revision < shown_revision;
  if (!same) {
    if (whole) {
      renderWindow(s, font, image);
    } else {
      int c1 = kCols, c2 = -1, r1 = kRows, r2 = -1;
      const int old_cursor = (shown_cursor_row - 1) * kCols + (shown_cursor_col - 1);
      const int new_cursor = (s.cursor_row - 1) * kCols + (s.cursor_col - 1);
      for (int i = 0; i < kCols * kRows; ++i) {
        if (s.cells[i] == shown_cells[i] && s.pixels_changed[i] <= shown_revision &&
            !(shown_cursor && i == old_cursor) && !(s.cursor_visible && i == new_cursor))
          continue;
        const int c = i % kCols, r = i / kCols;
        renderWindowCell(s, font, c + 1, r + 1, image);
        c1 = std::min(c1, c), c2 = std::max(c2, c), r1 = std::min(r1, r), r2 = std::max(r2, r);
      }
      box = c2 < 0 ? SDL_Rect{0, 0, 0, 0}
                   : SDL_Rect{c1 * kCellW, r1 * kCellH, (c2 - c1 + 1) * kCellW, (r2 - r1 + 1) * kCellH};
    }
    if (box.w > 0) SDL_UpdateTexture(texture, &box, image.at(box.x, box.y), kPixW * 3);
    image_valid = true;
    shown_model = &s;
    shown_cells = s.cells;
    shown_revision = s.revision;
    shown_cursor = s.cursor_visible;
    shown_cursor_col = s.cursor_col, shown_cursor_row = s.cursor_row;
  }
  if (exposed || whole || !keeps_picture) {
    exposed = false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  } else if (box.w > 0) {
    // The software renderer's picture stays between frames: only the box is copied.
    SDL_RenderCopy(renderer, texture, &box, &box);
  }
  SDL_RenderPresent(renderer);
  if (!shot_dir.empty() && !same) saveShot();
}

// Written under a temporary name and renamed, so a reader never sees half a file.
void Impl::saveShot() {
  if (shots > 0 && image == shot) return;
  shot = image;
  char name[32];
  std::snprintf(name, sizeof name, "/shot-%04d.bmp", ++shots);
  std::string path = shot_dir + name, tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bmpFile(image);
    if (!out) return;
  }
  std::rename(tmp.c_str(), path.c_str());
}

void Impl::playSquare(int hertz, int ms) {
  if (!audio || hertz <= 0 || ms <= 0) return;
  int n = static_cast<int>(static_cast<long long>(audio_rate) * ms / 1000);
  std::vector<Sint16> samples(static_cast<std::size_t>(n));
  double step = static_cast<double>(hertz) / audio_rate;
  for (auto& v : samples) {
    v = static_cast<Sint16>(tone_phase < 0.5 ? kToneVolume : -kToneVolume);
    tone_phase = std::fmod(tone_phase + step, 1.0);
  }
  SDL_QueueAudio(audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
}

void Impl::beep() {
  if (audio) SDL_ClearQueuedAudio(audio);  // held keys must not pile up beeps
  playSquare(kBeepHertz, kBeepMs);
}

void Impl::end() {
  quit = false;
  g_end_signal = 0;
  endProgram();
}

// The window the module gives out; the program owns it through WindowFrontend.
class SdlWindow final : public WindowFrontend {
 public:
  SdlWindow() : impl_(std::make_unique<Impl>()) {}
  ~SdlWindow() override { impl_->stop(); }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  std::optional<InputEvent> request(KeyWait wait) override;
  void discardTypeAhead() override;
  std::optional<bool> keyWithin(int ms) override;
  void show(const ScreenModel& screen) override;
  void animate(const ScreenModel& screen) override;
  void beep() override;
  void tone(int hertz, int ticks) override;

  bool open(std::string& why_not);

 private:
  std::unique_ptr<Impl> impl_;
};

std::optional<InputEvent> SdlWindow::request(KeyWait wait) {
  Impl& m = *impl_;
  // A poll sleeps to just past the next second of the program's clock, so an
  // idle menu loop costs nothing and its clock stays current.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msToNextSecond() + 2);
  bool waited = false;
  for (;;) {
    m.pump();
    if (m.quit || g_end_signal) m.end();
    if (!m.queue.empty()) {
      InputEvent ev = m.queue.front();
      m.queue.pop_front();
      return ev;
    }
    m.present(m.model ? *m.model : platform().screen);
    // No wake-up but an event or the poll's own deadline: a blocking wait has
    // none (an ending signal interrupts the wait).
    int ms = -1;
    if (wait == KeyWait::Poll) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (waited && left.count() <= 0) return std::nullopt;
      ms = static_cast<int>(std::max<long long>(left.count(), 1));
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) m.handle(e);
    waited = true;
  }
}

void SdlWindow::discardTypeAhead() {
  Impl& m = *impl_;
  m.pump();
  m.queue.clear();
}

std::optional<bool> SdlWindow::keyWithin(int ms) {
  Impl& m = *impl_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    m.pump();
    if (m.quit || g_end_signal) m.end();
    if (!m.queue.empty()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(left.count()))) m.handle(e);
  }
}

// Closing the window or a signal ends the program at the next picture too,
// not only at the next key request: the title screen asks for none.
void SdlWindow::show(const ScreenModel& screen) {
  Impl& m = *impl_;
  m.pump();
  if (m.quit || g_end_signal) m.end();
  m.present(screen);
}

void SdlWindow::animate(const ScreenModel& screen) {
  Impl& m = *impl_;
  if (std::chrono::steady_clock::now() - m.last_present >= kAnimateFrame) {
    m.pump();
    if (m.quit || g_end_signal) m.end();
    m.present(screen);
  } else {
    m.model = &screen;
  }
  // The drawing loop has no pace of its own; a short step per call keeps the
  // title wipe visible for well under a second.
  std::this_thread::sleep_for(kAnimateStep);
}

void SdlWindow::beep() { impl_->beep(); }

// The program's clock (TimeDevice::passTicks) lets the ticks pass meanwhile.
void SdlWindow::tone(int hertz, int ticks) {
  impl_->playSquare(hertz, static_cast<int>(std::lround(ticks * 1000.0 / 18.2)));
}

bool SdlWindow::open(std::string& why_not) {
  std::string path, error;
  auto font = loadWindowFont(path, error);
  if (!font) {
    why_not = "keine Schrift für das Fenster (Paket console-setup-linux): " + error;
    return false;
  }
  impl_->font = *font;
  return impl_->start(why_not);
}

}  // namespace
}  // namespace orv

extern "C" __attribute__((visibility("default"))) orv::WindowFrontend* orvOpenWindow(std::string* why_not) {
  auto window = std::make_unique<orv::SdlWindow>();
  if (!window->open(*why_not)) return nullptr;
  return window.release();
}

// A refusal shown where a display exists, so that a start from the desktop
// is not silent; nothing without one.
extern "C" __attribute__((visibility("default"))) void orvShowRefusal(const char* message) {
  std::string why_not;
  if (!orv::startRealVideo(why_not)) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ORVANTIKUS PC", message, nullptr);
  SDL_Quit();
}

#endif  // ORV_HAVE_WINDOW
