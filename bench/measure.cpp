// zan_measure REPORT PROGRAM [ARGS...]: runs PROGRAM with the standard
// streams it was given and waits for it, then writes into the file REPORT
// one line: its peak resident set size in KiB, and the user and system CPU
// time in microseconds that it and the children it waited for used.  Ends
// with PROGRAM's exit status (128 + the signal number if a signal ended it).
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

long long microseconds(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: zan_measure REPORT PROGRAM [ARGS...]\n");
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "zan_measure: can't start %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "zan_measure: can't run %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t waited = 0;
  do {
    waited = wait4(child, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    std::fprintf(stderr, "zan_measure: can't wait for %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr ||
      std::fprintf(report, "%ld %lld %lld\n", usage.ru_maxrss, microseconds(usage.ru_utime),
                   microseconds(usage.ru_stime)) < 0 ||
      std::fclose(report) != 0) {
    std::fprintf(stderr, "zan_measure: can't write %s\n", argv[1]);
    return 2;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
