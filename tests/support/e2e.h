// End-to-end helpers: run a built program in a directory and look at what
// it left behind.  Nothing here knows a record format, so any program's
// tests can use the same pieces.
#pragma once

#include <csignal>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Windows has no signals; a program the test hook kills there ends with the
// status 128 + 9, which run() reports as this signal.
#ifndef SIGKILL
#define SIGKILL 9
#endif

namespace e2e {

// What the system adds to a program's name to make its file name.
#ifdef _WIN32
inline const std::string PROGRAM_SUFFIX = ".exe";
#else
inline const std::string PROGRAM_SUFFIX;
#endif

using Bytes = std::vector<uint8_t>;

// A fresh, empty directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // An entry of that name, whatever it is (a dangling link included).
  bool exists(const std::string& name) const;
  std::vector<uint8_t> read(const std::string& name) const;  // empty when missing
  // Writes a file of the directory; its path.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // The names of the directory's entries, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

struct RunOptions {
  std::vector<std::string> env;  // "NAME=value" added to the test's environment
  long long file_size_limit = -1;  // RLIMIT_FSIZE in bytes (SIGXFSZ ignored); -1: none
  bool terminal = false;  // stdout a pseudo-terminal (which turns "\n" into "\r\n")
  bool capture_stderr = false;  // stderr into RunResult::err (else the test's own)
  bool stdout_closed = false;  // started with no standard output at all
  // Run without root's power over file permissions, so that a file the
  // owner may not read really cannot be opened.
  bool no_permission_override = false;
  // A run still going after this long is killed (RunResult::timed_out), so
  // that a hang fails the test instead of stalling the suite.  Generous: a
  // run that ends takes no longer for it, and a sanitizer build on a loaded
  // machine of two cores may need many seconds for what takes milliseconds.
  int timeout_seconds = 60;
};

struct RunResult {
  std::string out;   // everything written to stdout
  std::string err;   // everything written to stderr, with capture_stderr
  int status = -1;   // exit status, -1 when ended by a signal
  int signal = 0;    // the signal that ended it, 0 when it exited
  bool timed_out = false;  // killed after RunOptions::timeout_seconds
};

// A program started and not yet waited for; killed when destroyed unfinished.
class Process {
 public:
  Process(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
          const RunOptions& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Waits (at most the run's timeout) until the program has stopped itself
  // (the ZAN_TEST_STOP_AT hook); false when it ended or ran on instead.
  bool wait_until_stopped();
  void send(int signal_number) const;
  // Continues a stopped program, reads its output to the end and waits for it.
  RunResult finish();

 private:
  int pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int timeout_seconds_ = 60;
  bool reaped_ = false;
  int wait_status_ = 0;
};

// The options for a run in an odd place: without root's power over
// permissions, so that an unreadable file really is one.  (A hang, such as
// a FIFO waited on, is cut short by the run's timeout.)
RunOptions careful();

// An adventure's directory, and one outside it that links may point into;
// each change turns an entry of the adventure into something odd.
struct Place {
  TempDir dir;
  TempDir outside;
  // `name` becomes a symbolic link to a file outside holding its bytes, or
  // to `target` as given.
  void link(const std::string& name, const std::string& target = "") const;
  void fifo(const std::string& name) const;
  void directory(const std::string& name) const;
  void unreadable(const std::string& name) const;  // mode 000
};

// Names as a copy from DOS may bring them: all in lower case, or every other
// character in lower case ("TeXt.dTa").
std::string lower_case(std::string name);
std::string mixed_case(std::string name);

// Runs `program` with `args` in `dir`, stdin from /dev/null.
RunResult run(const std::string& program, const std::string& dir,
              const std::vector<std::string>& args, const RunOptions& options = {});

// Runs the sample generator, build/zansample, with the arguments in `dir`
// (any directory: give the sample's own as an absolute path), both output
// streams captured.
RunResult run_zansample(const std::vector<std::string>& args, const std::string& dir = "/");

Bytes read_file(const std::string& path);  // empty when missing
void write_file(const std::string& path, const Bytes& bytes);
Bytes bytes_of(const std::string& text);

// Every entry of a directory: a file by its bytes, a symbolic link as
// "-> target", a directory as "<dir>", anything else (a FIFO, a device) as
// "<special>".
using Snapshot = std::map<std::string, Bytes>;
Snapshot snapshot(const std::string& dir);
// A readable account of how two snapshots differ ("" when they are equal).
std::string describe_difference(const Snapshot& expected, const Snapshot& actual);

}  // namespace e2e
