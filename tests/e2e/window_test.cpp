// The window front end on a private Xvfb server: the pictures of the title,
// the wipe, the menu, an alert and the entry screen (saved by the program's
// screenshot hook and compared with what the X server shows), keys typed and a
// button clicked through the X server, and the end when the window is closed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "e2e/x_session.h"
#include "services/frontends/psf_font.h"
#include "services/frontends/window_render.h"
#include "services/screen_model.h"
#include "support/e2e.h"

#ifdef ORV_HAVE_WINDOW
#include <SDL.h>

#include "services/frontends/window_frontend.h"
#include "support/pixels.h"
#endif

namespace orv::test {
namespace {

constexpr double kWaitSeconds = 30;  // generous: a busy machine may be slow, never this slow

// ---- reading the pictures ----------------------------------------------------

const Px kBlack = kPalette[0], kBlue = kPalette[1], kCyan = kPalette[3], kRed = kPalette[4], kMagenta = kPalette[5],
         kGrey = kPalette[7], kDarkGrey = kPalette[8], kWhite = kPalette[15];

struct CellLook {
  char ch = '?';  // '?' when the cell is no plain glyph in two colours
  Px fg, bg;
};

// Which printable ASCII glyph of the font a cell shows, exactly, in which colours.
CellLook readCell(const RgbImage& img, const CellFont& font, int col, int row) {
  int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  for (int ch = ' '; ch < 0x7F; ++ch) {
    const GlyphRows& g = font.glyphs[ch];
    std::optional<Px> fg, bg;
    bool ok = true;
    for (int y = 0; y < kCellH && ok; ++y)
      for (int x = 0; x < kCellW && ok; ++x) {
        auto& want = (g[y] & (0x80 >> x)) ? fg : bg;
        Px p = px(img, x0 + x, y0 + y);
        if (!want) want = p;
        ok = *want == p;
      }
    if (ok) return {static_cast<char>(ch), fg.value_or(*bg), *bg};
  }
  return {};
}

std::string rowText(const RgbImage& img, const CellFont& font, int row) {
  std::string s;
  for (int col = 1; col <= kCols; ++col) s += readCell(img, font, col, row).ch;
  return s;
}

// The cell (col, row) where `text` starts, or (0, 0).
std::pair<int, int> findText(const RgbImage& img, const CellFont& font, const std::string& text) {
  for (int row = 1; row <= kRows; ++row) {
    auto at = rowText(img, font, row).find(text);
    if (at != std::string::npos) return {static_cast<int>(at) + 1, row};
  }
  return {0, 0};
}

// The screenshots the program writes, in order.
class Shots {
 public:
  explicit Shots(std::string dir) : dir_(std::move(dir)) {}
  // The first new shot that satisfies `want`, waiting for it.
  std::optional<RgbImage> waitFor(const std::function<bool(const RgbImage&)>& want, Child& program) {
    auto end = Clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (Clock::now() < end) {
      char name[32];
      std::snprintf(name, sizeof name, "/shot-%04d.bmp", next_);
      RgbImage img;
      if (readBmp(readFile(dir_ + name), img)) {
        ++next_;
        last_ = img;
        if (want(img)) return img;
        continue;
      }
      if (!program.running()) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }
  const RgbImage& last() const { return last_; }

 private:
  std::string dir_;
  int next_ = 1;
  RgbImage last_;
};

// ---- the program in its window --------------------------------------------------

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ORV_HAVE_WINDOW
    GTEST_SKIP() << "built without SDL2";
#endif
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    std::string error, path;
    auto f = loadWindowFont(path, error);
    if (!f) GTEST_SKIP() << "no console font: " << error;
    font_ = *f;
    ASSERT_TRUE(x_.start(e_.root() + "/xvfb.log")) << readFile(e_.root() + "/xvfb.log");
    shots_dir_ = e_.root() + "/shots";
    ASSERT_EQ(::mkdir(shots_dir_.c_str(), 0755), 0);
    shots_ = Shots(shots_dir_);
  }

  // extra_env: further entries as start() takes them, after the usual ones.
  void startProgram(const std::vector<std::string>& extra_env = {}) {
    // In a sanitizer build: SDL unloads the X libraries it opened when it
    // quits, and what they keep to the end would count as leaks of no module.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string asan_options = std::string(asan ? asan : "") + ":detect_leaks=0";
    std::vector<std::string> env{"DISPLAY=" + x_.display,
                                 "SDL_AUDIODRIVER=dummy",
                                 "ORV_WINDOW_SCREENSHOT_DIR=" + shots_dir_,
                                 "XDG_DATA_HOME=" + e_.root() + "/xdg",
                                 "ORV_WINDOW_FONT",
                                 "ASAN_OPTIONS=" + asan_options};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    start(program_, {ORV_BINARY, "--ui", "window", "--drive-c", e_.root() + "/C", "--printer", "dir:" + e_.root()}, env,
          e_.root() + "/program.log");
  }
  std::string programLog() { return readFile(e_.root() + "/program.log"); }

  // The program's window and its scale.
  bool findWindow() {
    auto end = Clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (Clock::now() < end && window_.empty()) {
      std::istringstream in(xRun(x_.display, "xdotool search --name '^ORVANTIKUS PC$'"));
      in >> window_;
      if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window_.empty()) return false;
    std::istringstream geo(xRun(x_.display, "xdotool getwindowgeometry --shell " + window_));
    std::string line;
    int w = 0, h = 0;
    while (std::getline(geo, line)) {
      if (line.rfind("WIDTH=", 0) == 0) w = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) h = std::stoi(line.substr(7));
    }
    scale_ = w / kPixW;
    return scale_ >= 1 && w == kPixW * scale_ && h == kPixH * scale_;
  }
  void keys(const std::string& names) { xRun(x_.display, "xdotool windowfocus " + window_ + " key " + names); }
  void type(const std::string& text) { xRun(x_.display, "xdotool windowfocus " + window_ + " type '" + text + "'"); }
  // A left click in the middle of a cell.
  void click(int col, int row) {
    int x = ((col - 1) * kCellW + kCellW / 2) * scale_, y = ((row - 1) * kCellH + kCellH / 2) * scale_;
    xRun(x_.display,
         "xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  std::optional<RgbImage> waitFor(const std::function<bool(const RgbImage&)>& want) {
    return shots_.waitFor(want, program_);
  }
  bool shows(const RgbImage& img, const std::string& text) { return findText(img, font_, text).first > 0; }
  std::string screenText(const RgbImage& img) {
    std::string s;
    for (int row = 1; row <= kRows; ++row) s += rowText(img, font_, row) + "\n";
    return s;
  }

  E2E e_;
  XServer x_;
  Child program_;
  CellFont font_;
  std::string shots_dir_;
  Shots shots_{""};
  std::string window_;
  int scale_ = 0;
};

TEST_F(WindowRun, TitleWipeMenuAlertClickEntryAndClose) {
  startProgram();

  // The title: double magenta frames drawn pixel by pixel, cyan glyphs on black.
  auto title = waitFor([](const RgbImage&) { return true; });
  ASSERT_TRUE(title) << programLog();
  for (auto [x, y] :
       {std::pair{8, 8}, {632, 32}, {320, 8}, {8, 20}, {10, 20}, {630, 20}, {50, 90}, {55, 95}, {590, 140}, {585, 185}})
    EXPECT_EQ(px(*title, x, y), kMagenta) << x << "," << y;
  for (auto [x, y] : {std::pair{9, 20}, {11, 20}, {52, 92}, {320, 60}})
    EXPECT_EQ(px(*title, x, y), kBlack) << x << "," << y;
  EXPECT_EQ(findText(*title, font_, "O R V A N T I K U S  P C"), std::pair(27, 9)) << screenText(*title);
  EXPECT_EQ(findText(*title, font_, "Korlund Software"), std::pair(32, 2));
  CellLook o = readCell(*title, font_, 27, 9);
  EXPECT_EQ(o.fg, kCyan);
  EXPECT_EQ(o.bg, kBlack);

  // The wipe runs from the right: a picture with the right end gone and the left still there.
  auto wipe = waitFor([](const RgbImage& i) { return px(i, 632, 20) == kBlack && px(i, 8, 20) == kMagenta; });
  ASSERT_TRUE(wipe) << "no picture of the wipe";

  // The main menu.
  auto menu = waitFor([&](const RgbImage& i) { return shows(i, "E= Einstellung"); });
  ASSERT_TRUE(menu) << screenText(shots_.last());
  EXPECT_EQ(findText(*menu, font_, "F= Freier Platz  I= Infos"), std::pair(1, 2));
  CellLook e = readCell(*menu, font_, 1, 1);
  EXPECT_EQ(e.fg, kRed);
  EXPECT_EQ(e.bg, kCyan);
  EXPECT_EQ(px(*menu, 639, 27), kCyan);
  for (auto [x, y] : {std::pair{50, 90}, {590, 190}, {55, 95}, {585, 185}})
    EXPECT_EQ(px(*menu, x, y), kDarkGrey) << x << "," << y;
  EXPECT_EQ(findText(*menu, font_, "O R V A N T I K U S  P C"), std::pair(27, 12));
  EXPECT_EQ(rowText(*menu, font_, 18).substr(35, 8).find_first_not_of("0123456789:"), std::string::npos)
      << rowText(*menu, font_, 18);
  ASSERT_TRUE(findWindow()) << "window " << window_ << " scale " << scale_;

  // I: the info alert, a grey panel with a double frame, its button highlighted.
  keys("i");
  auto alert = waitFor([&](const RgbImage& i) { return shows(i, "Fakturierungsprogramm"); });
  ASSERT_TRUE(alert) << screenText(shots_.last());
  auto [bcol, brow] = findText(*alert, font_, " O K ");
  ASSERT_GT(bcol, 0) << screenText(*alert);
  CellLook ok = readCell(*alert, font_, bcol + 1, brow);
  EXPECT_EQ(ok.ch, 'O');
  EXPECT_EQ(ok.fg, kWhite);
  EXPECT_EQ(ok.bg, kBlue);
  auto [mcol, mrow] = findText(*alert, font_, "Fakturierungsprogramm");
  EXPECT_EQ(readCell(*alert, font_, mcol, mrow).bg, kGrey);
  int y = (mrow - 1) * kCellH + 7, x0 = 0;
  while (x0 < kPixW && px(*alert, x0, y) != kGrey) ++x0;
  ASSERT_LT(x0, 320);
  EXPECT_EQ(px(*alert, x0 + 3, y), kBlack);  // outer frame line
  EXPECT_EQ(px(*alert, x0 + 4, y), kGrey);
  EXPECT_EQ(px(*alert, x0 + 5, y), kBlack);  // inner frame line
  EXPECT_EQ(px(*alert, x0 + 6, y), kGrey);

  // What the X server shows is the same picture, each pixel a square of the scale.
  RgbImage shown;
  ASSERT_TRUE(readXwd(xRun(x_.display, "xwd -silent -id " + window_), shown));
  ASSERT_EQ(shown.width, kPixW * scale_);
  ASSERT_EQ(shown.height, kPixH * scale_);
  int wrong = 0;
  for (int py = 0; py < kPixH; ++py)
    for (int pxl = 0; pxl < kPixW; ++pxl)
      for (int k : {0, scale_ - 1}) wrong += px(shown, pxl * scale_ + k, py * scale_ + k) != px(*alert, pxl, py);
  EXPECT_EQ(wrong, 0) << "pixels of the window that differ from the screenshot";

  // A click on the button closes the alert.
  click(bcol + 1, brow);
  auto after = waitFor([&](const RgbImage& i) { return !shows(i, "Fakturierungsprogramm"); });
  ASSERT_TRUE(after) << "the click did not close the alert";
  EXPECT_TRUE(shows(*after, "E= Einstellung"));

  // Return closes it too.
  keys("i");
  ASSERT_TRUE(waitFor([&](const RgbImage& i) { return shows(i, "Fakturierungsprogramm"); }));
  keys("Return");
  ASSERT_TRUE(waitFor([&](const RgbImage& i) { return !shows(i, "Fakturierungsprogramm"); }));

  // R: the entry screen, its editing position shown as the cursor bar.
  keys("r");
  auto entry = waitFor([&](const RgbImage& i) { return shows(i, "Kundennummer eingeben..."); });
  ASSERT_TRUE(entry) << screenText(shots_.last());
  EXPECT_EQ(findText(*entry, font_, " Rechnung"), std::pair(1, 1));
  CellLook r = readCell(*entry, font_, 2, 1);
  EXPECT_EQ(r.fg, kRed);
  EXPECT_EQ(r.bg, kCyan);
  CellLook k = readCell(*entry, font_, 3, 3);
  EXPECT_EQ(k.fg, kWhite);
  EXPECT_EQ(k.bg, kBlack);
  EXPECT_EQ(findText(*entry, font_, "Korlund Software - ORVANTIKUS PC"), std::pair(2, 24));
  EXPECT_EQ(readCell(*entry, font_, 2, 24).fg, kDarkGrey);
  int cx = 25 * kCellW + 3, cy = 3 * kCellH;
  EXPECT_EQ(px(*entry, cx, cy + 11), kWhite);
  EXPECT_EQ(px(*entry, cx, cy + 12), kWhite);
  EXPECT_EQ(px(*entry, cx, cy + 6), kBlack);

  // Typed text reaches the line editor, Backspace takes it back.
  type("42");
  auto typed = waitFor([&](const RgbImage& i) { return rowText(i, font_, 4).substr(25, 2) == "42"; });
  ASSERT_TRUE(typed) << screenText(shots_.last());
  EXPECT_EQ(px(*typed, 27 * kCellW + 3, cy + 11), kWhite);  // the cursor moved on
  keys("BackSpace");
  auto back = waitFor([&](const RgbImage& i) {
    return rowText(i, font_, 4).substr(25, 1) == "4" && px(i, 26 * kCellW + 3, cy + 11) == kWhite;
  });
  ASSERT_TRUE(back) << screenText(shots_.last());
  EXPECT_EQ(px(*back, 26 * kCellW + 3, cy + 6), kBlack);  // the 2 is gone

  // Closing the window ends the program with status 0.
  ASSERT_TRUE(closeWindow(x_.display, std::stoul(window_))) << "cannot reach the X server";
  auto status = program_.waitExit(kWaitSeconds);
  ASSERT_TRUE(status) << "the program did not end when its window closed";
  EXPECT_EQ(*status, 0) << programLog();
}

TEST_F(WindowRun, SigtermEndsTheProgramWithStatusZero) {
  startProgram();
  ASSERT_TRUE(waitFor([](const RgbImage&) { return true; })) << programLog();
  ::kill(program_.pid, SIGTERM);
  auto status = program_.waitExit(kWaitSeconds);
  ASSERT_TRUE(status) << "the program did not end on SIGTERM";
  EXPECT_EQ(*status, 0) << programLog();
}

// A window destroyed from outside (xkill) ends the program as closing it does;
// a sound server that is named but dead, or none at all, leaves standard error
// quiet.
TEST_F(WindowRun, DestroyedFromOutsideEndsQuietlyWithStatusZero) {
  const std::string run_dir = e_.root() + "/run";
  ASSERT_EQ(::mkdir(run_dir.c_str(), 0700), 0);
  for (bool dead_server : {false, true}) {
    if (dead_server) {
      ASSERT_EQ(::mkdir((run_dir + "/pulse").c_str(), 0700), 0);
      std::ofstream(run_dir + "/pulse/native") << "";
    }
    std::filesystem::remove_all(shots_dir_);
    std::filesystem::create_directory(shots_dir_);
    shots_ = Shots(shots_dir_);
    startProgram({"SDL_AUDIODRIVER", "PULSE_SERVER", "XDG_RUNTIME_DIR=" + run_dir});
    ASSERT_TRUE(waitFor([](const RgbImage&) { return true; })) << programLog();
    window_.clear();
    ASSERT_TRUE(findWindow()) << programLog();
    xRun(x_.display, "xdotool windowkill " + window_);
    auto status = program_.waitExit(kWaitSeconds);
    ASSERT_TRUE(status) << "the program did not end when its window was destroyed";
    EXPECT_EQ(*status, 0) << programLog();
    EXPECT_EQ(programLog(), "") << dead_server;
  }
}

// Without a font or a display the terminal takes over (which in turn needs a
// terminal: here it has none and ends with status 1).
TEST(WindowFallback, NoFontOrNoDisplayFallsBackToTheTerminal) {
#ifndef ORV_HAVE_WINDOW
  GTEST_SKIP() << "built without SDL2";
#endif
  E2E e;
  struct Case {
    const char* what;
    std::vector<std::string> env;
    const char* reason;
  } cases[] = {
      {"no font", {"ORV_WINDOW_FONT=" + e.root() + "/none.psf.gz"}, "keine Schrift"},
      {"no display", {"ORV_WINDOW_FONT", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, "Fenster"},
      {"nothing named",
       {"ORV_WINDOW_FONT", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
       "kein X11- oder Wayland-Bildschirm (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt)"},
      {"off-screen driver",
       {"ORV_WINDOW_FONT", "SDL_VIDEODRIVER=offscreen"},
       "Videotreiber offscreen zeigt kein Fenster"},
      {"dummy driver", {"ORV_WINDOW_FONT", "SDL_VIDEODRIVER=dummy"}, "Videotreiber dummy zeigt kein Fenster"},
  };
  for (const auto& c : cases) {
    Child p;
    std::vector<std::string> env = c.env;
    env.push_back("XDG_DATA_HOME=" + e.root() + "/xdg");
    start(p, {ORV_BINARY, "--ui", "window", "--drive-c", e.root() + "/C", "--printer", "dir:" + e.root()}, env,
          e.root() + "/log");
    auto status = p.waitExit(kWaitSeconds);
    std::string log = readFile(e.root() + "/log");
    ASSERT_TRUE(status) << c.what;
    EXPECT_EQ(*status, 1) << c.what << ": " << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << c.what << ": " << log;
    EXPECT_NE(log.find("Terminal wird benutzt"), std::string::npos) << c.what << ": " << log;
  }
}

#ifdef ORV_HAVE_WINDOW
// The keys without a character, as the terminal delivers them.
TEST(WindowKeys, KeysWithoutCharacterAsTheTerminalGivesThem) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    std::uint8_t ch, scan;
  } cases[] = {
      {SDLK_RETURN, 0, 13, 0},      {SDLK_KP_ENTER, KMOD_NUM, 13, 0},
      {SDLK_ESCAPE, 0, 27, 0},      {SDLK_BACKSPACE, 0, 8, 0},
      {SDLK_TAB, 0, 9, 0},          {SDLK_TAB, KMOD_LSHIFT, 0, 0x0F},
      {SDLK_UP, 0, 0, 0x48},        {SDLK_DOWN, 0, 0, 0x50},
      {SDLK_LEFT, 0, 0, 0x4B},      {SDLK_RIGHT, 0, 0, 0x4D},
      {SDLK_HOME, 0, 0, 0x47},      {SDLK_END, 0, 0, 0x4F},
      {SDLK_PAGEUP, 0, 0, 0x49},    {SDLK_PAGEDOWN, 0, 0, 0x51},
      {SDLK_INSERT, 0, 0, 0x52},    {SDLK_DELETE, 0, 0, 0x53},
      {SDLK_F1, 0, 0, 0x3B},        {SDLK_F10, 0, 0, 0x44},
      {SDLK_c, KMOD_LCTRL, 3, 0},   {SDLK_z, KMOD_RCTRL, 26, 0},
      {SDLK_KP_4, 0, 0, 0x4B},      {SDLK_KP_0, 0, 0, 0x52},
      {SDLK_KP_PERIOD, 0, 0, 0x53},
  };
  for (const auto& c : cases) {
    auto ev = windowKeyEvent(c.sym, c.mod);
    ASSERT_TRUE(ev) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(ev->kind, InputEvent::Kind::Key);
    EXPECT_EQ(ev->ch, c.ch) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(ev->scan, c.scan) << SDL_GetKeyName(c.sym);
  }
  // These come as text (or are no key of the program).
  for (auto [sym, mod] : {std::pair<SDL_Keycode, Uint16>{SDLK_a, 0},
                          {SDLK_KP_4, KMOD_NUM},
                          {SDLK_c, KMOD_LCTRL | KMOD_LALT},
                          {SDLK_LSHIFT, 0},
                          {SDLK_F13, 0}})
    EXPECT_FALSE(windowKeyEvent(sym, mod)) << SDL_GetKeyName(sym);
}
#endif

}  // namespace
}  // namespace orv::test
