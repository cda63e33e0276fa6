#include "e2e.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace e2e {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zan-e2e-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool TempDir::exists(const std::string& name) const {
  std::error_code ignored;
  return fs::symlink_status(file(name), ignored).type() != fs::file_type::not_found;
}

Bytes TempDir::read(const std::string& name) const { return read_file(file(name)); }

void TempDir::write(const std::string& name, const Bytes& bytes) const { write_file(file(name), bytes); }

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& [name, contents] : snapshot(path_)) names.push_back(name);
  return names;
}

RunResult run(const std::string& program, const std::string& dir,
              const std::vector<std::string>& args, const RunOptions& options) {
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
  int err = -1;
  std::string err_name;
  if (options.capture_stderr) {
    const char* base = std::getenv("TMPDIR");
    err_name = std::string(base && *base ? base : "/tmp") + "/zan-e2e-stderr-XXXXXX";
    err = ::mkstemp(err_name.data());
    if (err < 0) throw std::runtime_error("mkstemp failed");
    ::unlink(err_name.c_str());
  }
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (options.terminal) out[1] = ::open(terminal.c_str(), O_WRONLY | O_NOCTTY);
    ::dup2(out[1], STDOUT_FILENO);
    if (err >= 0) {
      ::dup2(err, STDERR_FILENO);
      ::close(err);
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
    if (options.stdout_closed) ::close(STDOUT_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (out[1] >= 0) ::close(out[1]);
  RunResult result;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a pseudo-terminal reports EIO once the child is gone
    result.out.append(chunk, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (err >= 0) {
    ::lseek(err, 0, SEEK_SET);
    for (;;) {
      ssize_t n = ::read(err, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.err.append(chunk, static_cast<size_t>(n));
    }
    ::close(err);
  }
  return result;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Snapshot snapshot(const std::string& dir) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = bytes_of("-> " + fs::read_symlink(entry.path()).string());
    } else if (entry.is_directory()) {
      files[name] = bytes_of("<dir>");
    } else {
      files[name] = read_file(entry.path().string());
    }
  }
  return files;
}

std::string describe_difference(const Snapshot& expected, const Snapshot& actual) {
  std::string report;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      report += name + ": missing\n";
    } else if (found->second != bytes) {
      size_t at = 0;
      while (at < bytes.size() && at < found->second.size() && bytes[at] == found->second[at]) ++at;
      report += name + ": " + std::to_string(found->second.size()) + " bytes, expected " +
                std::to_string(bytes.size()) + ", first difference at " + std::to_string(at) + "\n";
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) report += name + ": not expected\n";
  }
  return report;
}

}  // namespace e2e
