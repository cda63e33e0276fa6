// The hold on a directory: one holder at a time, let go at the end.
#include <gtest/gtest.h>

#include "e2e.h"
#include "platform/host/directory_lock.h"

namespace {

TEST(DirectoryLock, OneHolderAtATimeAndFreeAgainOnceLetGo) {
  e2e::TempDir dir;
  {
    DirectoryLock first;
    ASSERT_EQ(first.take(dir.path()), DirectoryLock::Result::held);
    DirectoryLock second;
    EXPECT_EQ(second.take(dir.path()), DirectoryLock::Result::busy);
    // The files inside stay free to be written while it is held.
    dir.write("FILE", {1, 2, 3});
    EXPECT_EQ(dir.read("FILE"), e2e::Bytes({1, 2, 3}));
  }
  DirectoryLock again;
  EXPECT_EQ(again.take(dir.path()), DirectoryLock::Result::held);
  DirectoryLock missing;
  EXPECT_EQ(missing.take(dir.file("missing")), DirectoryLock::Result::failed);
  EXPECT_NE(missing.error(), 0);
}

}  // namespace
