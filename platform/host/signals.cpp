/*
 * Sends SIGINT to its own process, and masks one thread's signals for an object's lifetime.
 */
#include "platform/host/signals.h"

#include <pthread.h>
#include <unistd.h>

void interrupt_program() { ::kill(::getpid(), SIGINT); }

SignalsBlocked::SignalsBlocked() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved_);
}

// Puts back the mask found at the start, so signals blocked before stay blocked.
SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
