#include "services/frontends/terminal_frontend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "services/dos/clock.h"
#include "services/frontends/terminal_keys.h"
#include "services/frontends/terminal_render.h"
#include "services/platform.h"
#include "services/text/cp437.h"

// Last: curses defines macros (move, erase, refresh) that must not meet other headers.
#define NCURSES_WIDECHAR 1
#include <curses.h>
// From term.h, whose macros (lines, columns, bell) must not meet this file.
extern "C" int tputs(const char*, int, int (*)(int));

namespace orv {
namespace {

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
constexpr int kEscapeWaitMs = 30;
// A terminal redraws the changed cells of a frame at once: 30 frames a second
// show the title wipe as smoothly as more.
constexpr auto kAnimateFrame = std::chrono::milliseconds(33);
constexpr auto kAnimateStep = std::chrono::microseconds(1000);
constexpr const char* kEnlarge = "Bitte vergrößern Sie das Terminalfenster auf mindestens 80 x 25 Zeichen.";

// What the signal handlers read. Set before the handlers can run; they only
// use async-signal-safe calls on it.
volatile sig_atomic_t g_terminal_active = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;  // continued after a stop: curses takes the terminal again
int g_wake[2] = {-1, -1};
struct termios g_shell_modes;
char g_restore[256];
std::size_t g_restore_len = 0;

TerminalFrontend* g_active = nullptr;

void writeAll(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}
void writeAll(const std::string& s) { writeAll(s.data(), s.size()); }

// Normal screen, mouse reporting off, cursor shown, the shell's terminal modes.
void giveTerminalBack() {
  if (!g_terminal_active) return;
  writeAll(g_restore, g_restore_len);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
}

// Lets `sig` take its default effect on this process now.
void raiseDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
}

extern "C" void onEndSignal(int) {
  giveTerminalBack();
  _exit(0);
}

// A fault of the program or a signal that ends it: the terminal is given back
// first, then the signal ends the program as it would any other.
extern "C" void onFatalSignal(int sig) {
  giveTerminalBack();
  g_terminal_active = 0;
  raiseDefault(sig);
}

extern "C" void onStop(int);

void catchStop() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onStop;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &sa, nullptr);
}

// Wakes a key request asleep in poll; safe in a signal handler.
void wakeTheWait() {
  if (g_wake[1] < 0) return;
  char c = 'w';
  if (::write(g_wake[1], &c, 1) < 0) {
  }  // a full pipe already holds a wake-up
}

// Stopped, the shell gets its terminal back (mouse reporting off too); once
// continued, the program's modes return at once and the screen is drawn anew.
extern "C" void onStop(int) {
  const int saved = errno;
  struct termios program_modes {};
  const bool active = g_terminal_active && ::tcgetattr(STDIN_FILENO, &program_modes) == 0;
  if (active) giveTerminalBack();
  raiseDefault(SIGTSTP);
  catchStop();
  if (active) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &program_modes);
    g_resumed = 1;
    g_resized = 1;
    wakeTheWait();
  }
  errno = saved;
}

extern "C" void onResize(int) {
  int saved = errno;
  g_resized = 1;
  wakeTheWait();
  errno = saved;
}

extern "C" void restoreAtExit() {
  if (g_active) g_active->restore();
}

void drainWake() {
  char buf[64];
  if (g_wake[0] >= 0)
    while (::read(g_wake[0], buf, sizeof buf) > 0) {
    }
}

// ncursesw needs a UTF-8 character type to put out the glyphs; only LC_CTYPE
// is touched, so number formatting stays that of the "C" locale.
void chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// Splits a UTF-8 text into lines of at most width characters, at blanks.
std::vector<std::u32string> wrapWords(const std::string& utf8, int width) {
  std::u32string text;
  for (std::size_t i = 0; i < utf8.size();) text += decodeUtf8(utf8, i);
  std::vector<std::u32string> lines(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(U' ', start);
    if (end == std::u32string::npos) end = text.size();
    std::u32string word = text.substr(start, end - start);
    start = end + 1;
    while (static_cast<int>(word.size()) > width) {  // a word wider than the terminal
      if (!lines.back().empty()) lines.emplace_back();
      lines.back() = word.substr(0, static_cast<std::size_t>(width));
      word.erase(0, static_cast<std::size_t>(width));
      lines.emplace_back();
    }
    std::size_t need = lines.back().size() + (lines.back().empty() ? 0 : 1) + word.size();
    if (static_cast<int>(need) > width && !lines.back().empty()) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += U' ';
    lines.back() += word;
  }
  return lines;
}

bool hasCapability(const char* name) {
  const char* v = tigetstr(name);
  return v && v != reinterpret_cast<char*>(-1) && *v;
}

// tputs appends here: padding and delays are done as curses does them.
std::string* g_tputs_target = nullptr;
extern "C" int appendOutputChar(int c) {
  g_tputs_target->push_back(static_cast<char>(c));
  return c;
}
// Appends a terminfo string (already parameterised) to `to`.
void appendCapability(std::string& to, const char* str) {
  if (!str || str == reinterpret_cast<char*>(-1)) return;
  g_tputs_target = &to;
  tputs(str, 1, appendOutputChar);
  g_tputs_target = nullptr;
}
const char* capability(const char* name) {
  const char* v = tigetstr(name);
  return v && v != reinterpret_cast<char*>(-1) && *v ? v : nullptr;
}

}  // namespace

void installTerminalSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction sa {};
  sigfillset(&sa.sa_mask);
  sa.sa_handler = onEndSignal;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
  // On a stack of their own, so that a stack overflow too gives the terminal back.
  static char alt_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  const bool on_alt = ::sigaltstack(&ss, nullptr) == 0;
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = on_alt ? SA_ONSTACK : 0;
  // Every signal whose default action ends the program.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                  SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGIO})
    ::sigaction(sig, &sa, nullptr);
#ifdef SIGSTKFLT
  ::sigaction(SIGSTKFLT, &sa, nullptr);
#endif
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ::sigaction(sig, &sa, nullptr);
  sa.sa_flags = 0;
  catchStop();
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onResize;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, nullptr);
  // After a stop the terminal may show anything: draw it all again.
  ::sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = SIG_IGN;
  sa.sa_flags = 0;
  // Ctrl-C is an ordinary key; a full disk or a closed pipe is an error of the
  // write, never the end of the program.
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGPIPE, &sa, nullptr);
  ::sigaction(SIGXFSZ, &sa, nullptr);
}

enum class ColourMode { TrueColour, Xterm256, Ansi16, Ansi8, Mono };

struct TerminalFrontend::Impl {
  SCREEN* term = nullptr;
  bool active = false;
  bool mouse = false;  // the terminal reports clicks (terminfo kmous)
  ColourMode mode = ColourMode::Mono;
  KeyDecoder keys;

  const ScreenModel* model = nullptr;  // the screen request() shows
  ScreenRenderer renderer;             // what the terminal shows now, kept per cell
  bool drawn_valid = false;
  std::vector<int> changed;  // cells the last update changed
  bool cursor_valid = false, cursor_shown = false;
  int cursor_col = 0, cursor_row = 0;
  int rows = 0, cols = 0;
  bool too_small = false, request_shown = false;
  std::chrono::microseconds animate_owed{};  // animation steps not yet slept

  // Every frame goes out as one write of the terminal's own sequences (from
  // terminfo; true colour as xterm's): curses only starts the terminal and
  // gives it back.
  struct Caps {
    const char *cup = nullptr, *civis = nullptr, *cnorm = nullptr, *sgr0 = nullptr, *bold = nullptr, *dim = nullptr,
               *rev = nullptr, *setaf = nullptr, *setab = nullptr, *setf = nullptr, *setb = nullptr, *clear = nullptr;
  } caps;
  // The attribute sequence per palette colour pair (fg * 16 + bg), made when first needed.
  std::array<std::string, 256> looks{};
  std::array<bool, 256> looks_made{};
  std::string out;
  int out_row = -1, out_col = -1, out_look = -1;

  bool start();
  void restore();
  ColourMode chooseColourMode() const;
  void buildRestoreSequence();

  void handleResize(bool force);
  void clearTerminal();
  void paint(int col, int row, const GlyphCell& g);
  const std::string& look(std::uint8_t fg, std::uint8_t bg);
  void appendColours(std::string& to, int fg, int bg) const;
  void moveTo(int col, int row);
  void placeCursor(bool visible, int col, int row);
  void flush();
  void show(const ScreenModel& s);
  void showSizeRequest();
  void present();

  bool stdin_ready = false;  // the last wait saw input: read without asking again
  void readAvailable();
  void readReady();
  bool waitStdin(int ms);
  void waitForInput(int ms);
  void settleEscape();
  std::optional<InputEvent> takeKey();
  [[noreturn]] void hangUp();
};

bool TerminalFrontend::Impl::start() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "orvantikus: Standardein- und -ausgabe sind kein Terminal.\n");
    return false;
  }
  chooseUtf8Locale();
  ::tcgetattr(STDIN_FILENO, &g_shell_modes);
  // Before curses starts, so that it leaves these signals to us.
  installTerminalSignals();
  term = newterm(nullptr, stdout, stdin);
  // A terminal that cannot place the cursor cannot show the screen: refused
  // before anything is drawn.
  if (term) set_term(term);
  if (!term || !hasCapability("cup")) {
    if (term) delscreen(term);
    term = nullptr;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);  // newterm took the line modes
    std::fprintf(stderr, "orvantikus: Das Terminal (TERM=%s) lässt sich nicht verwenden.\n",
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    return false;
  }
  mouse = hasCapability("kmous");
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // keys are decoded from the bytes themselves
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // curses must not read our input to cut updates short
  if (has_colors()) start_color();
  mode = chooseColourMode();
  caps = Caps{capability("cup"),   capability("civis"), capability("cnorm"), capability("sgr0"),
              capability("bold"),  capability("dim"),   capability("rev"),   capability("setaf"),
              capability("setab"), capability("setf"),  capability("setb"),  capability("clear")};
  buildRestoreSequence();
  erase();
  refresh();
  if (mouse) writeAll(kMouseOn, sizeof kMouseOn - 1);
  active = true;
  g_terminal_active = 1;
  handleResize(true);
  return true;
}

ColourMode TerminalFrontend::Impl::chooseColourMode() const {
  if (!has_colors()) return ColourMode::Mono;
  const char* ct = std::getenv("COLORTERM");
  if (ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0)) return ColourMode::TrueColour;
  if (COLORS >= 256) return ColourMode::Xterm256;
  if (COLORS >= 16) return ColourMode::Ansi16;
  return ColourMode::Ansi8;
}

// The bytes that give the terminal back from a signal handler, where curses
// may not be called.
void TerminalFrontend::Impl::buildRestoreSequence() {
  std::string seq = std::string(mouse ? kMouseOff : "") + "\x1b[0m\x1b[?25h";
  const char* rmcup = tigetstr("rmcup");
  if (rmcup && rmcup != reinterpret_cast<char*>(-1)) seq += rmcup;
  g_restore_len = std::min(seq.size(), sizeof g_restore);
  std::memcpy(g_restore, seq.data(), g_restore_len);
}

void TerminalFrontend::Impl::restore() {
  if (!active) return;
  active = false;
  g_terminal_active = 0;
  flush();
  if (mouse) writeAll(kMouseOff, sizeof kMouseOff - 1);
  std::string reset;
  appendCapability(reset, mode == ColourMode::TrueColour ? "\x1b[0m" : caps.sgr0);
  appendCapability(reset, mode == ColourMode::TrueColour ? "\x1b[?25h" : caps.cnorm);
  writeAll(reset);
  curs_set(1);
  endwin();
  delscreen(term);
  term = nullptr;
}

void TerminalFrontend::Impl::handleResize(bool force) {
  if (!g_resized && !force) return;
  g_resized = 0;
  drainWake();
  if (g_resumed && active) {
    // Curses did not see the stop: it leaves and takes the terminal again,
    // which puts back its screen and modes.
    g_resumed = 0;
    curs_set(1);
    endwin();
    refresh();
  }
  if (too_small && active) {  // what was typed at the enlarge request is dropped
    readAvailable();
    keys.clear();
  }
  struct winsize ws {};
  int r = LINES, c = COLS;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) r = ws.ws_row, c = ws.ws_col;
  if (r != rows || c != cols || force) {
    rows = r, cols = c;
    resizeterm(r, c);
  }
  too_small = rows < kRows || cols < kCols;
  if (!force && mouse) writeAll(kMouseOn, sizeof kMouseOn - 1);  // a stopped program's shell may have reset it
  drawn_valid = false;
  cursor_valid = false;
  request_shown = false;
  clearTerminal();
}

void TerminalFrontend::Impl::clearTerminal() {
  // In the colours curses clears with (its pair 0: white on black).
  if (mode == ColourMode::TrueColour) {
    out += "\x1b[0m";
  } else {
    appendCapability(out, caps.sgr0);
    if (mode != ColourMode::Mono) appendColours(out, COLOR_WHITE, COLOR_BLACK);
  }
  if (mode == ColourMode::TrueColour || !caps.clear)
    out += "\x1b[H\x1b[2J";
  else
    appendCapability(out, caps.clear);
  out_row = out_col = out_look = -1;
}

// The terminal's sequences for a foreground and a background colour number.
void TerminalFrontend::Impl::appendColours(std::string& to, int fg, int bg) const {
  if (caps.setaf || caps.setab) {
    appendCapability(to, caps.setaf ? tiparm(caps.setaf, fg) : nullptr);
    appendCapability(to, caps.setab ? tiparm(caps.setab, bg) : nullptr);
    return;
  }
  // The older capabilities count colours as the palette does: red and blue swapped.
  auto swapped = [](int c) { return c < 16 ? ansiColour(static_cast<std::uint8_t>(c)) : c; };
  appendCapability(to, caps.setf ? tiparm(caps.setf, swapped(fg)) : nullptr);
  appendCapability(to, caps.setb ? tiparm(caps.setb, swapped(bg)) : nullptr);
}

// The sequence that sets the attributes and colours of a palette colour pair,
// from a reset.
const std::string& TerminalFrontend::Impl::look(std::uint8_t fg, std::uint8_t bg) {
  const int key = (fg & 15) * 16 + (bg & 15);
  std::string& l = looks[key];
  if (looks_made[key]) return l;
  looks_made[key] = true;
  if (mode == ColourMode::TrueColour) {
    char buf[64];
    Rgb f = paletteRgb(fg), b = paletteRgb(bg);
    std::snprintf(buf, sizeof buf, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%dm", f.r, f.g, f.b, b.r, b.g, b.b);
    l = buf;
    return l;
  }
  appendCapability(l, caps.sgr0);
  int f = -1, b = -1;
  bool bold = false, dim = false, reverse = false;
  switch (mode) {
    case ColourMode::Xterm256: f = xterm256Colour(fg), b = xterm256Colour(bg); break;
    case ColourMode::Ansi16: f = ansiColour(fg), b = ansiColour(bg); break;
    case ColourMode::Ansi8:
      f = ansiColour(fg) & 7, b = ansiColour(bg) & 7;
      bold = fg & 8;
      // Bold black is black on many terminals: dark grey on black as dim white.
      if (fg == 8 && b == COLOR_BLACK) f = COLOR_WHITE, bold = false, dim = true;
      // Two palette colours that fall together stay readable.
      if (f == b && fg != bg)
        f = (b == COLOR_WHITE || b == COLOR_YELLOW || b == COLOR_GREEN || b == COLOR_CYAN) ? COLOR_BLACK : COLOR_WHITE;
      break;
    case ColourMode::Mono:
    case ColourMode::TrueColour:
      reverse = bg != 0;
      bold = fg & 8;
      break;
  }
  if (reverse) appendCapability(l, caps.rev);
  if (bold) appendCapability(l, caps.bold);
  if (dim) appendCapability(l, caps.dim);
  if (f >= 0) appendColours(l, f, b);
  return l;
}

void TerminalFrontend::Impl::moveTo(int col, int row) {
  if (out_row == row && out_col == col) return;
  appendCapability(out, tiparm(caps.cup, row - 1, col - 1));
  out_row = row, out_col = col;
}

void TerminalFrontend::Impl::paint(int col, int row, const GlyphCell& g) {
  if (col > cols || row > rows) return;
  char32_t ch = ::wcwidth(static_cast<wchar_t>(g.glyph)) == 1 ? g.glyph : U'?';
  moveTo(col, row);
  const int key = (g.fg & 15) * 16 + (g.bg & 15);
  if (out_look != key) {
    out += look(g.fg, g.bg);
    out_look = key;
  }
  appendUtf8(out, ch);
  out_col = col < cols ? col + 1 : -1;  // at the last column the terminal waits to wrap
}

void TerminalFrontend::Impl::placeCursor(bool visible, int col, int row) {
  bool changed = !cursor_valid || visible != cursor_shown;
  const char* hide = mode == ColourMode::TrueColour ? "\x1b[?25l" : caps.civis;
  const char* show = mode == ColourMode::TrueColour ? "\x1b[?25h" : caps.cnorm;
  if (changed) appendCapability(out, visible ? show : hide);
  if (visible)
    moveTo(col, row);
  else if (!hide)
    moveTo(kCols, kRows);  // cannot hide it: park it in the corner
  cursor_valid = true;
  cursor_shown = visible;
  cursor_col = col, cursor_row = row;
}

void TerminalFrontend::Impl::flush() {
  if (!out.empty()) writeAll(out);
  out.clear();
}

void TerminalFrontend::Impl::show(const ScreenModel& s) {
  model = &s;
  if (!active) return;
  handleResize(false);
  if (too_small) {
    showSizeRequest();
    return;
  }
  // Only the cells that changed since the last frame are looked at and
  // painted; an unchanged model costs nothing (the idle menu loop shows its
  // screen more often than its clock changes it).
  if (!drawn_valid) renderer.invalidate();
  const GlyphScreen& g = renderer.update(s, &changed);
  for (int i : changed) paint(i % kCols + 1, i / kCols + 1, g[i]);
  const bool painted = !changed.empty();
  drawn_valid = true;
  bool cursor_same = cursor_valid && cursor_shown == s.cursor_visible &&
                     (!s.cursor_visible || (cursor_col == s.cursor_col && cursor_row == s.cursor_row));
  if (painted || !cursor_same) {
    placeCursor(s.cursor_visible, s.cursor_col, s.cursor_row);
    flush();
  }
}

void TerminalFrontend::Impl::showSizeRequest() {
  if (request_shown) return;
  clearTerminal();
  int width = std::max(1, cols > 20 ? cols - 4 : cols);
  auto lines = wrapWords(kEnlarge, width);
  lines.emplace_back();
  char now[64];
  std::snprintf(now, sizeof now, "Jetzt: %d x %d Zeichen.", cols, rows);
  for (char c : std::string(now)) lines.back() += static_cast<char32_t>(c);
  int top = std::max(1, (rows - static_cast<int>(lines.size()) - 1) / 2 + 1);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    int row = top + static_cast<int>(k) + (k + 1 == lines.size() ? 1 : 0);
    int left = std::max(1, (cols - static_cast<int>(lines[k].size())) / 2 + 1);
    for (std::size_t j = 0; j < lines[k].size(); ++j)
      paint(left + static_cast<int>(j), row, GlyphCell{lines[k][j], 15, 0});
  }
  placeCursor(false, 1, 1);
  flush();
  request_shown = true;
}

void TerminalFrontend::Impl::present() { show(model ? *model : platform().screen); }

void TerminalFrontend::Impl::hangUp() {
  // The terminal went away: the program ends as it would on SIGHUP.
  restore();
  std::exit(0);
}

void TerminalFrontend::Impl::readAvailable() {
  stdin_ready = false;
  char buf[512];
  for (;;) {
    struct pollfd p {
      STDIN_FILENO, POLLIN, 0
    };
    int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      keys.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      hangUp();
    }
  }
}

// What the last wait found waiting, in one read; the rest, if the buffer
// filled, as readAvailable takes it.
void TerminalFrontend::Impl::readReady() {
  if (!stdin_ready) return;
  stdin_ready = false;
  char buf[512];
  ssize_t n;
  do n = ::read(STDIN_FILENO, buf, sizeof buf);
  while (n < 0 && errno == EINTR);
  if (n > 0) keys.feed(std::string_view(buf, static_cast<std::size_t>(n)));
  if (n == 0 || (n < 0 && errno != EAGAIN)) hangUp();
  if (n == static_cast<ssize_t>(sizeof buf)) readAvailable();
}

bool TerminalFrontend::Impl::waitStdin(int ms) {
  struct pollfd p {
    STDIN_FILENO, POLLIN, 0
  };
  int r = ::poll(&p, 1, ms);
  return r > 0;
}

// Sleeps until input, a resize, or the timeout (-1: none).
void TerminalFrontend::Impl::waitForInput(int ms) {
  struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  if (g_resized) return;
  stdin_ready = ::poll(p, g_wake[0] >= 0 ? 2 : 1, ms) > 0 && p[0].revents != 0;
}

// An ESC (or an unfinished sequence) with nothing after it: wait a moment for
// the rest before it counts as the Escape key.
void TerminalFrontend::Impl::settleEscape() {
  for (int round = 0; round < 4 && keys.pending() && !keys.ready(); ++round) {
    if (!waitStdin(kEscapeWaitMs)) break;
    readAvailable();
  }
  if (keys.pending() && !keys.ready()) keys.flush();
}

std::optional<InputEvent> TerminalFrontend::Impl::takeKey() {
  while (auto k = keys.next()) {
    if (k->kind == DecodedKey::Kind::Refused) {
      ::beep();
      continue;
    }
    return k->event;
  }
  return std::nullopt;
}

TerminalFrontend::TerminalFrontend() : impl_(std::make_unique<Impl>()) {}

TerminalFrontend::~TerminalFrontend() { restore(); }

void TerminalFrontend::restore() {
  impl_->restore();
  if (g_active == this) g_active = nullptr;
}

std::optional<InputEvent> TerminalFrontend::request(KeyWait wait) {
  Impl& m = *impl_;
  if (!m.active) return std::nullopt;
  bool waited = false;
  for (;;) {
    m.handleResize(false);
    // Input that came while the last key was handled is found by the wait
    // after this frame: a key costs one wait, one read and one write.
    m.readReady();
    m.settleEscape();
    if (m.too_small) {
      m.keys.clear();  // keys do not reach a screen the user cannot see
    } else if (auto ev = m.takeKey()) {
      return ev;
    }
    m.present();
    if (wait == KeyWait::Poll && waited) return std::nullopt;
    // A poll sleeps to just past the next second of the program's clock, so an
    // idle menu loop costs nothing and its clock stays current.
    m.waitForInput(wait == KeyWait::Poll ? std::max(1, msToNextSecond() + 2) : -1);
    waited = true;
  }
}

void TerminalFrontend::discardTypeAhead() {
  Impl& m = *impl_;
  if (!m.active) return;
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  m.readAvailable();
  m.keys.clear();
}

std::optional<bool> TerminalFrontend::keyWithin(int ms) {
  Impl& m = *impl_;
  if (!m.active) return std::nullopt;
  if (m.stdin_ready || m.keys.pending() || m.keys.ready()) return true;
  m.waitForInput(ms);
  return m.stdin_ready;
}

void TerminalFrontend::show(const ScreenModel& screen) { impl_->show(screen); }

void TerminalFrontend::animate(const ScreenModel& screen) {
  Impl& m = *impl_;
  m.model = &screen;
  // The drawing loop has no pace of its own; a short step per call keeps the
  // title wipe visible for well under a second. The steps are slept a frame
  // at a time, after showing it: one wake-up per frame, not per step.
  m.animate_owed += kAnimateStep;
  if (m.animate_owed < kAnimateFrame) return;
  m.show(screen);
  std::this_thread::sleep_for(m.animate_owed);
  m.animate_owed = {};
}

void TerminalFrontend::beep() {
  if (impl_->active) ::beep();
}

// A terminal has no loudspeaker: a tone is a quiet wait, and the program's
// clock (TimeDevice::passTicks) already lets its ticks pass.
void TerminalFrontend::tone(int, int) {}

std::unique_ptr<TerminalFrontend> makeTerminalFrontend() {
  std::unique_ptr<TerminalFrontend> f(new TerminalFrontend());
  if (!f->impl_->start()) return nullptr;
  g_active = f.get();
  static bool registered = false;
  if (!registered) {
    std::atexit(restoreAtExit);
    registered = true;
  }
  return f;
}

}  // namespace orv
