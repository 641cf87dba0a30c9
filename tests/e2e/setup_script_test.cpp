// ./setup.sh start as a new user meets it: on a fresh data home, the first
// start's line reaches the terminal. The script runs in a copy whose
// package check and build are stand-ins (everything installed, the program
// built), so that only its start path is exercised.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

void writeTool(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

TEST(SetupScript, StartShowsTheFirstStartLine) {
  char tmpl[] = "/tmp/orv-setup-XXXXXX";
  const fs::path root = ::mkdtemp(tmpl);
  const fs::path clone = root / "clone", tools = root / "tools";
  fs::create_directories(clone / "build");
  fs::create_directories(tools);
  fs::copy_file(fs::path(ORV_TESTS_DIR) / ".." / "setup.sh", clone / "setup.sh");
  fs::create_symlink(ORV_BINARY, clone / "build" / "orvantikus");
  writeTool(tools / "dpkg-query", "echo 'install ok installed'");
  writeTool(tools / "cmake", "exit 0");
  std::string out;
  const int status = shellCommand("echo q | env PATH='" + tools.string() + ":/usr/bin:/bin' XDG_DATA_HOME='" +
                                      root.string() + "' bash '" + (clone / "setup.sh").string() +
                                      "' start --ui headless --keys -",
                                  out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("orvantikus: Erster Start: die Daten wurden in " + root.string() + "/orvantikus/C/FK angelegt."),
            std::string::npos)
      << out;
  fs::remove_all(root);
}

}  // namespace
}  // namespace orv::test
