#include "services/frontends/frontends.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

void neverSaid(const std::string& line) { ADD_FAILURE() << "said: " << line; }

TEST(MakeFrontEnd, HeadlessPlaysTheScriptAndKeepsItsOwnClock) {
  FrontEnd f = makeFrontEnd("headless", "x", "", neverSaid);
  ASSERT_NE(f.keys, nullptr);
  EXPECT_NE(f.display, nullptr);
  EXPECT_NE(f.sound, nullptr);
  ASSERT_NE(f.time, nullptr);
  EXPECT_EQ(dynamic_cast<void*>(f.time), dynamic_cast<void*>(f.keys));  // the script's virtual time
  const auto key = f.keys->request(KeyWait::Block);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ch, 'x');
  f.giveBack();  // nothing to give back: the devices stay
  EXPECT_NE(f.keys, nullptr);
}

}  // namespace
}  // namespace orv
