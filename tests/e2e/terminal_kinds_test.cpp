// The terminal front end on terminals of different kinds, in a pseudo-terminal
// of the test's own: every byte the program sends is seen.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct PtyRun {
  std::string output;
  int status = -1;
};

// Runs the program in an 80 x 25 pseudo-terminal with this TERM; once its
// output holds `answer_after` (when not empty), types `keys`.
PtyRun runInPty(const std::string& term, const std::string& answer_after, const std::string& keys) {
  char tmpl[] = "/tmp/orv-pty-XXXXXX";
  fs::path home = ::mkdtemp(tmpl);
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    ::setenv("TERM", term.c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ::unsetenv("COLORTERM");
    ::execl(ORV_BINARY, ORV_BINARY, "--ui", "terminal", "--date", "14.07.1995", "--time", "09:00:00",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  PtyRun r;
  bool typed = answer_after.empty();
  if (typed) (void)!::write(master, keys.data(), keys.size());
  // A guard against a program that hangs, not a measure of speed.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO: the program has ended
    r.output.append(buf, static_cast<std::size_t>(n));
    if (!typed && r.output.find(answer_after) != std::string::npos) {
      (void)!::write(master, keys.data(), keys.size());
      typed = true;
    }
  }
  int st = 0;
  if (::waitpid(pid, &st, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &st, 0);
  }
  ::close(master);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  fs::remove_all(home);
  return r;
}

constexpr const char* kRefusal = "orvantikus: Das Terminal (TERM=";

// A terminal that cannot place the cursor is refused before anything is drawn.
TEST(TerminalKinds, WithoutCursorAddressingTheProgramRefusesAtOnce) {
  for (const char* term : {"dumb", "no-such-terminal"}) {
    PtyRun r = runInPty(term, "", "");
    EXPECT_EQ(r.status, 2) << term;
    // The first-start line, then the refusal: nothing else reached the terminal.
    auto at = r.output.find(kRefusal);
    ASSERT_NE(at, std::string::npos) << term << ": " << r.output;
    const std::string refusal = std::string(kRefusal) + term + ") lässt sich nicht verwenden.\r\n";
    EXPECT_EQ(r.output.substr(at, refusal.size()), refusal);
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << term << ": " << r.output;
  }
}

// Mouse reporting is switched on only where terminfo knows the mouse.
TEST(TerminalKinds, MouseSequencesOnlyWhereTheTerminalHasThem) {
  struct Case {
    const char* term;
    bool mouse;
  };
  for (Case c : {Case{"vt100", false}, Case{"xterm-256color", true}}) {
    PtyRun r = runInPty(c.term, "Ende", "Q");
    EXPECT_EQ(r.status, 0) << c.term;
    EXPECT_EQ(r.output.find(kRefusal), std::string::npos) << c.term;
    EXPECT_EQ(r.output.find("\x1b[?1000h") != std::string::npos, c.mouse) << c.term;
    EXPECT_EQ(r.output.find("\x1b[?1000l") != std::string::npos, c.mouse) << c.term;
  }
}

}  // namespace
