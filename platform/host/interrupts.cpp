// The signal handler that removes a program's own temporary files.
#include "platform/host/interrupts.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr std::array<int, 3> INTERRUPTS = {SIGINT, SIGTERM, SIGHUP};

// A few files at once are plenty: the programs write one at a time.
struct Marked {
  volatile sig_atomic_t in_use = 0;
  char path[PATH_MAX] = {};
};
std::array<Marked, 4> marked;
std::array<struct sigaction, INTERRUPTS.size()> previous_actions;

// Safe in a signal handler: unlink(), sigaction() and raise() only (and the
// handler before it, which must be so too).
void on_interrupt(int signal_number) {
  const int saved_errno = errno;
  for (Marked& file : marked) {
    if (file.in_use != 0) {
      (void)::unlink(file.path);
      file.in_use = 0;
    }
  }
  // Then whoever handled the signal before us has it (a terminal to restore,
  // say), and the program ends as the signal ends a program: it comes again
  // once this handler returns.
  for (size_t i = 0; i < INTERRUPTS.size(); ++i) {
    if (INTERRUPTS[i] != signal_number) continue;
    const struct sigaction& previous = previous_actions[i];
    const bool handled = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
                         previous.sa_handler != SIG_IGN;
    if (handled) previous.sa_handler(signal_number);
    struct sigaction default_action{};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
  }
  ::raise(signal_number);
  errno = saved_errno;
}

void install_handler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (size_t i = 0; i < INTERRUPTS.size(); ++i) {
    struct sigaction action{};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int other : INTERRUPTS) sigaddset(&action.sa_mask, other);
    ::sigaction(INTERRUPTS[i], &action, &previous_actions[i]);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (previous_actions[i].sa_handler == SIG_IGN) ::sigaction(INTERRUPTS[i], &previous_actions[i], nullptr);
  }
}

}  // namespace

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : INTERRUPTS) sigaddset(&held, signal_number);
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

InterruptsHeld::~InterruptsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int mark_temporary(const std::string& name) {
  install_handler();
  if (name.size() >= PATH_MAX) return -1;
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked[i].in_use != 0) continue;
    std::memcpy(marked[i].path, name.c_str(), name.size() + 1);
    marked[i].in_use = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void unmark_temporary(int mark) {
  if (mark >= 0 && static_cast<size_t>(mark) < marked.size()) marked[static_cast<size_t>(mark)].in_use = 0;
}
