/*
 * Checks who closes a file descriptor and when: at the end of a scope, after a move, on release
 * and on an explicit close. Each test opens /dev/null, remembers the bare number and then asks the
 * system whether that number is still open. Nothing else may open a descriptor in between, since
 * the system would hand out the freed number again.
 */
#include "services/dos/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

namespace orv {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }
int openNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesWhenItGoesOutOfScopeAlsoOnAFailure) {
  int fd = -1;
  try {
    UniqueFd owner(openNull());
    fd = owner.get();
    ASSERT_TRUE(isOpen(fd));
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFd, AMoveHandsTheDescriptorOnAndTheOldOwnerHoldsNone) {
  UniqueFd first(openNull());
  const int fd = first.get();
  UniqueFd second = std::move(first);
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.get(), fd);
  UniqueFd third(openNull());
  const int replaced = third.get();
  // Assigning over an owner closes the descriptor it held before it takes the new one.
  third = std::move(second);
  EXPECT_FALSE(isOpen(replaced));
  EXPECT_EQ(third.get(), fd);
  EXPECT_TRUE(isOpen(fd));
}

TEST(UniqueFd, ReleaseLeavesTheDescriptorOpen) {
  int fd = -1;
  {
    UniqueFd owner(openNull());
    // After release the test owns the number and has to close it itself.
    fd = owner.release();
    EXPECT_FALSE(owner.valid());
  }
  EXPECT_TRUE(isOpen(fd));
  ::close(fd);
}

TEST(UniqueFd, CloseReportsTheResultOnce) {
  UniqueFd owner(openNull());
  const int fd = owner.get();
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(owner.valid());
  EXPECT_FALSE(isOpen(fd));
  EXPECT_TRUE(owner.close());  // nothing held
  UniqueFd stale(fd);          // closed already: close(2) refuses it
  // Cleared first so that EBADF can only come from the close below.
  errno = 0;
  EXPECT_FALSE(stale.close());
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace orv
