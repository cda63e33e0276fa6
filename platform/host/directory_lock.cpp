// The hold on a directory: flock() on the directory itself, opened read-only.
#include "platform/host/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

// The lock lasts only while the descriptor is open, so fd_ keeps it until the destructor or the
// next take(), which lets go of the earlier hold first.
DirectoryLock::Result DirectoryLock::take(const std::string& directory) {
  if (fd_ >= 0) ::close(fd_);
  error_ = 0;
  fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return Result::failed;
  }
  int taken;
  // LOCK_NB makes a lock held elsewhere fail at once; only an interrupted call is repeated.
  while ((taken = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (taken == 0) return Result::held;
  // Saved before close(), which may change errno.
  error_ = errno;
  ::close(fd_);
  fd_ = -1;
  return error_ == EWOULDBLOCK ? Result::busy : Result::failed;
}

std::string current_directory() {
  char path[PATH_MAX];
  if (::getcwd(path, sizeof path) == nullptr) return ".";
  return path;
}
