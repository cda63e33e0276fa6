// The process's signals, for a program's helper threads.
#pragma once

#include <csignal>

// Ends the program as Ctrl+C does: SIGINT to the whole process, taken by
// whichever thread does not block it (the program's own), with the handlers
// it has.
void interrupt_program();

// Blocks every signal on the calling thread while it lives; a thread started
// meanwhile inherits that and so never takes a signal meant for the program.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;
#endif
};
