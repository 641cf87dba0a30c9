/*
 * Starts child processes with a chosen environment, waits for them or kills them, and runs an X
 * server that picks its own display number and reports it over a pipe. That display then goes to
 * xRun, whose output can be a window dump for readXwd to turn into RGB pixels, and to closeWindow,
 * which loads libX11 at run time. A Child owns its process: a pid above 0 has not been reaped yet,
 * and reaping it sets the field back to -1.
 */
#pragma once
// Child processes, a private Xvfb server and X clients for the window tests.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/frontends/window_render.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define ORV_HAVE_XLIB_HEADER 1
#endif

namespace orv::test {

using Clock = std::chrono::steady_clock;

inline bool haveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened reads as an empty string, so a caller can poll for one that is
// still to be written.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A child process; killed when the test ends early.
struct Child {
  pid_t pid = -1;
  Child() = default;
  // A copy would be a second owner and could signal a pid that was already reaped and given to
  // another process.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { kill(); }
  void kill() {
    // Must stay ahead of the signal: kill(-1) would reach every process the user may signal, and
    // kill(0) the test's own process group.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  // The exit status if the child ends within `seconds`.
  std::optional<int> waitExit(double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (pid > 0) {
      int st = 0;
      if (::waitpid(pid, &st, WNOHANG) == pid) {
        pid = -1;
        // Death by a signal is reported as a shell does it: SIGKILL, 9, gives 137.
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      if (Clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // No child was started or it was already reaped, so an exit status can be fetched just once.
    return std::nullopt;
  }
  // Still running (an ended child stays to be waited for).
  bool running() const {
    if (pid <= 0) return false;
    siginfo_t info{};
    // waitid also returns 0 when nothing has ended yet; the zeroed si_pid tells the two apart.
    // WNOWAIT leaves the status for waitExit.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }
};

// Starts args with env entries set ("NAME=value") or removed ("NAME"); output
// to out_file; keep_fd stays open in the child.
inline void start(Child& c, const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& out_file, int keep_fd = -1) {
  // The parent leaves at once with the pid; a failed fork leaves -1, which Child treats as no
  // process.
  c.pid = ::fork();
  if (c.pid != 0) return;
  // Entries apply in order, so a later one overrides an earlier one. The split is at the first
  // '=', so a value may contain more of them.
  for (const auto& e : env) {
    auto eq = e.find('=');
    if (eq == std::string::npos)
      ::unsetenv(e.c_str());
    else
      ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  int in = ::open("/dev/null", O_RDONLY), out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  // Inherited descriptors must not stay open in the child, except the one it is meant to write to.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keep_fd) ::close(fd);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// A private X server on a free display number.
struct XServer {
  Child proc;
  std::string display;  // ":N"
  bool start(const std::string& log) {
    int p[2];
    if (::pipe(p) != 0) return false;
    // Qualified because the member start hides the free function. The pipe's write end is kept
    // open for the server to write its number to.
    test::start(
        proc,
        {"Xvfb", "-displayfd", std::to_string(p[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        {}, log, p[1]);
    ::close(p[1]);
    std::string number;
    auto end = Clock::now() + std::chrono::seconds(15);
    // The newline marks the number as complete: reads of "9" and then "9\n" give ":99".
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      struct pollfd pf {
        p[0], POLLIN, 0
      };
      if (::poll(&pf, 1, 200) <= 0) continue;
      char buf[32];
      ssize_t n = ::read(p[0], buf, sizeof buf);
      // End of file means the server quit without a number; it is seen because the parent closed
      // its own write end.
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(p[0]);
    if (number.find('\n') == std::string::npos) return false;
    display = ":" + number.substr(0, number.find('\n'));
    return true;
  }
};

// Runs an X client command line with a time limit; its standard output.
inline std::string xRun(const std::string& display, const std::string& cmd) {
  // The shell parses cmd, so callers quote their arguments; the display and the time limit cover
  // its first simple command.
  std::string full = "DISPLAY=" + display + " timeout 10 " + cmd + " 2>/dev/null";
  std::string out;
  if (FILE* f = ::popen(full.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  return out;
}

// An X window dump (xwd) as an image.
inline bool readXwd(const std::string& s, RgbImage& out) {
  // The index counts 32-bit words, not bytes: be32(2) reads bytes 8 to 11.
  auto be32 = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(s[i * 4 + k]);
    return v;
  };
  if (s.size() < 100) return false;
  std::uint32_t header = be32(0), format = be32(2), w = be32(4), h = be32(5), order = be32(7);
  std::uint32_t bpp = be32(11), stride = be32(12), ncolors = be32(19);
  std::uint32_t masks[3] = {be32(14), be32(15), be32(16)};
  if (format != 2 || bpp != 32 || w == 0 || h == 0) return false;
  // The pixels follow the header, whose stated size includes the window name, and a colour table
  // of 12 bytes an entry.
  std::size_t data = header + std::size_t{ncolors} * 12;
  if (s.size() < data + std::size_t{stride} * h) return false;
  out.width = static_cast<int>(w), out.height = static_cast<int>(h);
  out.rgb.assign(std::size_t{w} * h * 3, 0);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::size_t at = data + std::size_t{y} * stride + x * 4;
      std::uint32_t v = 0;
      for (int k = 0; k < 4; ++k) {
        std::uint32_t byte = static_cast<unsigned char>(s[at + k]);
        // With order 0 the first byte is the lowest, otherwise the highest.
        v |= order == 0 ? byte << (8 * k) : byte << (8 * (3 - k));
      }
      for (int c = 0; c < 3; ++c) {
        // The mask's trailing zeros give the shift: 0xFF0000 gives 16, so 0x123456 yields 0x12. A
        // zero mask ends the loop at once.
        std::uint32_t m = masks[c], shift = 0;
        while (m && !(m & 1)) m >>= 1, ++shift;
        out.rgb[(std::size_t{y} * w + x) * 3 + c] = static_cast<std::uint8_t>((v >> shift) & 0xFF);
      }
    }
  return true;
}

// Asks the window to close as a window manager's close button does.
inline bool closeWindow(const std::string& display, unsigned long window) {
#ifdef ORV_HAVE_XLIB_HEADER
  void* lib = ::dlopen("libX11.so.6", RTLD_NOW);
  if (!lib) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(::dlsym(lib, "XOpenDisplay"));
  auto atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(::dlsym(lib, "XInternAtom"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(::dlsym(lib, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(::dlsym(lib, "XFlush"));
  auto close = reinterpret_cast<int (*)(Display*)>(::dlsym(lib, "XCloseDisplay"));
  // One missing symbol is enough to give up before anything is called.
  Display* d = open && atom && send && flush && close ? open(display.c_str()) : nullptr;
  if (!d) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = atom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers to the client that created the window. The true
  // returned below means the request was sent, not that the window has closed.
  send(d, window, False, NoEventMask, &ev);
  flush(d);
  close(d);
  return true;
#else
  (void)display, (void)window;
  return false;
#endif
}

}  // namespace orv::test
