// Runs the tmux test of a key during the title sequence against the built binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

std::string scriptPath() {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/') + 1) + "title_key_test.sh";
}

TEST(TitleKey, AKeyDuringTheTitleReachesTheMenuAtOnce) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  std::string cmd = "bash '" + scriptPath() + "' '" + ORV_BINARY + "' 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the screen printed above";
}

}  // namespace
