// The terminal after each signal, in tmux (terminal_signals_test.sh).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct SignalCase {
  const char* name;
  const char* outcome;  // the exit status as sh reports it, or "ignored"
};

// TERM and HUP end the program; INT (an ordinary key) and PIPE are ignored;
// the others end it as they end any program (sh: 128 + the signal), after the
// terminal was given back (the real-time signals too: 40 stands for those
// between RTMIN and RTMAX); TSTP stops it with the terminal given back.
const SignalCase kSignals[] = {
    {"TERM", "0"},     {"HUP", "0"},    {"INT", "ignored"}, {"PIPE", "ignored"}, {"SEGV", "139"},
    {"ABRT", "134"},   {"BUS", "135"},  {"FPE", "136"},     {"ILL", "132"},      {"QUIT", "131"},
    {"USR1", "138"},   {"USR2", "140"}, {"ALRM", "142"},    {"TSTP", "0"},       {"PWR", "158"},
    {"STKFLT", "144"}, {"IO", "157"},   {"RTMIN", "162"},   {"40", "168"},       {"RTMAX", "192"},
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name << " " << c.outcome; }

class TerminalSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignal, LeavesTheTerminalAsBeforeTheStart) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  std::string here = __FILE__;
  std::string script = here.substr(0, here.find_last_of('/') + 1) + "terminal_signals_test.sh";
  std::string cmd =
      "bash '" + script + "' '" + ORV_BINARY + "' " + GetParam().name + " " + GetParam().outcome + " 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the screen printed above";
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
