/*
 * Loops over write() until the whole buffer is out, moving on by whatever each call accepted.
 */
#include "platform/host/descriptors.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

bool write_all(int fd, const void* data, size_t size, void (*before_each_write)()) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    if (before_each_write != nullptr) before_each_write();
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A return of 0 sets no errno, so one is supplied here; trying again could loop forever.
      errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
