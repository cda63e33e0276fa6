// Writing to an open file descriptor.
#pragma once

#include <cstddef>

// Writes all `size` bytes, writing again after an interruption or a partial
// write; false on a failure (errno tells why).  before_each_write, if given,
// runs before every write call.  Without it, safe in a signal handler.
bool write_all(int fd, const void* data, size_t size, void (*before_each_write)() = nullptr);
