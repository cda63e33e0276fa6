// The shared test helpers that start programs, on a POSIX system (the files
// are e2e_files.cpp's).
#include "e2e.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// In a child about to run a program as root: gives up the capabilities that
// override file permissions, for the program too.
void drop_permission_override() {
  if (::geteuid() != 0) return;
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) ::_exit(125);
  }
}

void read_all(int fd, std::string& into) {
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a pseudo-terminal reports EIO once the child is gone
    into.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

Process::Process(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
                 const RunOptions& options)
    : timeout_seconds_(options.timeout_seconds) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2];
  std::string terminal;
  if (options.terminal) {
    out[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (out[0] < 0 || ::grantpt(out[0]) != 0 || ::unlockpt(out[0]) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    terminal = ::ptsname(out[0]);
    out[1] = -1;
  } else if (::pipe(out) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A file rather than a pipe, so that the two streams cannot block each other.
  if (options.capture_stderr) {
    const char* base = std::getenv("TMPDIR");
    std::string err_name = std::string(base && *base ? base : "/tmp") + "/zan-e2e-stderr-XXXXXX";
    err_ = ::mkstemp(err_name.data());
    if (err_ < 0) throw std::runtime_error("mkstemp failed");
    ::unlink(err_name.c_str());
  }
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (options.terminal) out[1] = ::open(terminal.c_str(), O_WRONLY | O_NOCTTY);
    ::dup2(out[1], STDOUT_FILENO);
    if (err_ >= 0) {
      ::dup2(err_, STDERR_FILENO);
      ::close(err_);
    }
    ::close(out[0]);
    ::close(out[1]);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    for (const auto& e : options.env) ::putenv(const_cast<char*>(e.c_str()));
    if (options.file_size_limit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.no_permission_override) drop_permission_override();
    if (options.stdout_closed) ::close(STDOUT_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  pid_ = child;
  if (out[1] >= 0) ::close(out[1]);
  out_ = out[0];
}

Process::~Process() {
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

bool Process::wait_until_stopped() {
  // The child's state as waitpid() reports it, looked at every 2 ms until
  // the deadline, and once more at it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds_);
  while (!reaped_) {
    const bool last = std::chrono::steady_clock::now() >= deadline;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WUNTRACED | WNOHANG);
    if (done == pid_ && WIFSTOPPED(status)) return true;
    if (done == pid_) {
      reaped_ = true;
      wait_status_ = status;
      return false;
    }
    if (last) break;
    ::usleep(2000);
  }
  return false;
}

void Process::send(int signal_number) const {
  if (!reaped_) ::kill(pid_, signal_number);
}

RunResult Process::finish() {
  RunResult result;
  if (!reaped_) ::kill(pid_, SIGCONT);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds_);
  char chunk[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    struct pollfd wait_for{out_, POLLIN, 0};
    const int ready = ::poll(&wait_for, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      // Still running: a hang.  The rest of its output is not waited for.
      result.timed_out = true;
      if (!reaped_) ::kill(pid_, SIGKILL);
      break;
    }
    ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a pseudo-terminal reports EIO once the child is gone
    result.out.append(chunk, static_cast<size_t>(n));
  }
  ::close(out_);
  out_ = -1;
  if (!reaped_) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    wait_status_ = status;
  }
  if (WIFEXITED(wait_status_)) result.status = WEXITSTATUS(wait_status_);
  if (WIFSIGNALED(wait_status_)) result.signal = WTERMSIG(wait_status_);
  if (err_ >= 0) {
    ::lseek(err_, 0, SEEK_SET);
    read_all(err_, result.err);
    ::close(err_);
    err_ = -1;
  }
  return result;
}

}  // namespace e2e
