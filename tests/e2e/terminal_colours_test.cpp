// The terminal's screens per colour mode, cell by cell, in tmux
// (terminal_colours_test.sh).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

// Runs a shell script on the built program and a fixture file, both found beside this source, and
// turns its exit status into the result: 77 skips, 0 passes, anything else fails.
std::string here() {
  std::string file = __FILE__;
  return file.substr(0, file.find_last_of('/') + 1);
}

TEST(TerminalColours, MenuAndAlertInEveryColourMode) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  std::string cmd = "bash '" + here() + "terminal_colours_test.sh' '" + ORV_BINARY + "' '" + here() +
                    "fixtures/terminal_colours.txt' 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "tmux or python3 is not installed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the differences printed above";
}

}  // namespace
