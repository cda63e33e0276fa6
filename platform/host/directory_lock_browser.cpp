// The hold on a directory in the browser: one worker makes one run in a file
// system of its own, so nobody else can be working on the adventure, and the
// hold is always taken.
#include "platform/host/directory_lock.h"

#include <unistd.h>

#include <climits>

DirectoryLock::~DirectoryLock() = default;

DirectoryLock::Result DirectoryLock::take(const std::string&) {
  fd_ = -1;  // nothing to open
  error_ = 0;
  return Result::held;
}

std::string current_directory() {
  char path[PATH_MAX];
  if (::getcwd(path, sizeof path) == nullptr) return ".";
  return path;
}
