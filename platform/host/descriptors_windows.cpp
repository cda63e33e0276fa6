/*
 * Loops over _write() until the whole buffer is out, in pieces of at most 1 GiB.
 */
#include "platform/host/descriptors.h"

#include <io.h>

#include <cerrno>
#include <cstdint>

bool write_all(int fd, const void* data, size_t size, void (*before_each_write)()) {
  constexpr size_t LARGEST_WRITE = 1u << 30;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    if (before_each_write != nullptr) before_each_write();
    // _write() takes an unsigned count but returns an int, so the cap keeps both in range: 3 GiB
    // takes at least three calls.
    const int n = ::_write(fd, bytes, static_cast<unsigned>(size < LARGEST_WRITE ? size : LARGEST_WRITE));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
