// The hold a program takes on its adventure's directory, on every system.
#include <cstdio>
#include <cstring>

#include "platform/host/directory_lock.h"
#include "platform/host/visible_text.h"

// Tries to lock the current directory and, on failure, prints the reason itself, so the caller
// only has to act on false.
bool hold_current_directory(DirectoryLock& lock) {
  const DirectoryLock::Result result = lock.take(".");
  if (result == DirectoryLock::Result::held) return true;
  const std::string directory = visible(current_directory());
  if (result == DirectoryLock::Result::busy) {
    std::printf("The adventure in %s is in use by another ZANUPD or ZANHDR; try again when it has finished.\n",
                directory.c_str());
  } else {
    // Asks the lock, not errno, which the calls since take() may have changed.
    std::printf("Can't lock the adventure in %s: %s\n", directory.c_str(), std::strerror(lock.error()));
  }
  return false;
}
