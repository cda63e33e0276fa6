// zan_stream_copy FILE...: copies every FILE into FILE.new beside it, in one
// process, through a 64 KiB buffer in user space: the floor under any
// program that reads and rewrites the same files.  Exit status 1 on the
// first failure.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool copy(const char* name) {
  static char buffer[65536];
  const int in = ::open(name, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const std::string target = std::string(name) + ".new";
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = out >= 0;
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write_all(out, buffer, static_cast<size_t>(n));
  }
  ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!copy(argv[i])) {
      std::fprintf(stderr, "zan_stream_copy: can't copy %s: %s\n", argv[i], std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
