#include <gtest/gtest.h>

#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/session/system.h"
#include "shell/install.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

TEST(ControlDepth, RoundTripsThroughTheErrorAlertDoNotNest) {
  FakePlatform fp;
  installData(fp.fk());
  std::remove((fp.fk() + "/MWST").c_str());
  // Each Neustart goes through the title screen and fails again at the menu.
  std::size_t few = deepestStack(fp, repeatText("{RET}", 3));
  std::size_t many = deepestStack(fp, repeatText("{RET}", 200));
  EXPECT_GT(few, 0u);
  EXPECT_EQ(many, few);
}

TEST(ControlDepth, RoundTripsThroughMenuFunctionsDoNotNest) {
  FakePlatform fp;
  installData(fp.fk());
  // Info alert (back into the loop), the settings editor left at the title
  // screen, the address manager left by a restart.
  std::string round = "i{RET}e0{RET}0{RET}d0";
  std::size_t few = deepestStack(fp, repeatText(round, 2));
  std::size_t many = deepestStack(fp, repeatText(round, 200));
  EXPECT_EQ(many, few);
}

}  // namespace
}  // namespace orv::test
