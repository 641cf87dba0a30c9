#include <gtest/gtest.h>

#include "services/control.h"
#include "services/system.h"
#include "shell/install.h"
#include "shell/main_menu.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// Runs the whole program in this process until the keys run out; gives the
// deepest stack seen at a key request.
std::size_t deepestStack(FakePlatform& fp, const std::string& keys) {
  fp.keys.clear();
  fp.type(keys);
  setRestartHooks(resetAllSubsystems, programStart);
  resetStackDepth();
  try {
    runTopLevel(programStart, globalErrorAlert, enterMainMenu);
  } catch (const KeysExhausted&) {
  }
  return maxStackDepth();
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ControlDepth, RoundTripsThroughTheErrorAlertDoNotNest) {
  FakePlatform fp;
  installData(fp.fk());
  std::remove((fp.fk() + "/MWST").c_str());
  // Each Neustart goes through the title screen and fails again at the menu.
  std::size_t few = deepestStack(fp, repeat("{RET}", 3));
  std::size_t many = deepestStack(fp, repeat("{RET}", 200));
  EXPECT_GT(few, 0u);
  EXPECT_EQ(many, few);
}

TEST(ControlDepth, RoundTripsThroughMenuFunctionsDoNotNest) {
  FakePlatform fp;
  installData(fp.fk());
  // Info alert (back into the loop), the settings editor left at the title
  // screen, the address manager left by a restart.
  std::string round = "i{RET}e0{RET}0{RET}d0";
  std::size_t few = deepestStack(fp, repeat(round, 2));
  std::size_t many = deepestStack(fp, repeat(round, 200));
  EXPECT_EQ(many, few);
}

}  // namespace
}  // namespace orv::test
