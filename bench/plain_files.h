// The yardsticks' file handling: plain POSIX calls, each checked, any
// failure ending the program with status 2 and a message on the error
// stream.  The new version of a file goes where the programs they stand
// beside put theirs: a temporary file created fresh, synced, closed,
// renamed over the target, the directory synced.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plain {

// The program named in its messages; set first thing in main().
inline const char* program = "yardstick";

[[noreturn]] inline void die(const char* what, const char* name) {
  std::fprintf(stderr, "%s: %s %s: %s\n", program, what, name, std::strerror(errno));
  std::exit(2);
}

inline void write_all(int fd, const uint8_t* data, size_t size, const char* name) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) die("can't write", name);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Reads `size` bytes, up to the end of the file; returns how many arrived.
inline size_t read_up_to(int fd, uint8_t* data, size_t size, const char* name) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) die("can't read", name);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

// Reads exactly `size` bytes.
inline void read_all(int fd, uint8_t* data, size_t size, const char* name) {
  if (read_up_to(fd, data, size, name) != size) {
    errno = EIO;
    die("ended early:", name);
  }
}

inline int open_input(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) die("can't open", name);
  return fd;
}

// The new version of `target`, under `temporary`, which is created fresh
// with the target's permissions.
inline int create_temporary(const char* temporary, const char* target) {
  ::unlink(temporary);
  const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) die("can't create", temporary);
  struct stat st;
  if (::stat(target, &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(fd, st.st_mode & 07777);
  return fd;
}

// Synced and closed, `temporary` takes the name `target`.
inline void replace(int fd, const char* temporary, const char* target) {
  if (::fsync(fd) != 0) die("can't sync", temporary);
  if (::close(fd) != 0) die("can't close", temporary);
  if (::rename(temporary, target) != 0) die("can't rename over", target);
  const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) die("can't open", ".");
  (void)::fsync(dir);
  ::close(dir);
}

}  // namespace plain
