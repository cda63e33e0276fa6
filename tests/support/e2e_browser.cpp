// The shared test helpers in the browser build (run under node): the
// files as on a POSIX system (e2e_files.cpp), but no programs started.
#include <cstdio>
#include <cstdlib>

#include "e2e.h"

namespace e2e {

// No program can be started from a test under node: the end-to-end tests are
// left out of the browser build's runs, and one that is not ends the run
// here, loudly.
Process::Process(const std::string& program, const std::string&, const std::vector<std::string>&,
                 const RunOptions& options)
    : timeout_seconds_(options.timeout_seconds), reaped_(true) {
  std::fprintf(stderr, "e2e: %s cannot be started: the browser build's tests start no programs\n",
               program.c_str());
  std::abort();
}

Process::~Process() = default;

bool Process::wait_until_stopped() { return false; }

void Process::send(int) const {}

RunResult Process::finish() { return RunResult{}; }

}  // namespace e2e
