// zan_peak_rss REPORT PROGRAM [ARGS...]: runs PROGRAM with the standard
// streams it was given, waits for it, writes the child's peak resident set
// size in KiB into the file REPORT and ends with the child's exit status
// (128 + the signal number if a signal ended it).
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: zan_peak_rss REPORT PROGRAM [ARGS...]\n");
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "zan_peak_rss: can't start %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "zan_peak_rss: can't run %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t waited = 0;
  do {
    waited = wait4(child, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    std::fprintf(stderr, "zan_peak_rss: can't wait for %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr || std::fprintf(report, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(report) != 0) {
    std::fprintf(stderr, "zan_peak_rss: can't write %s\n", argv[1]);
    return 2;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
