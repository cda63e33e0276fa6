// In the browser no signal ever comes: there is no Ctrl+C to pass on and no
// helper thread to keep them from.
#include "platform/host/signals.h"

void interrupt_program() {}

SignalsBlocked::SignalsBlocked() { sigemptyset(&saved_); }  // nothing was blocked
SignalsBlocked::~SignalsBlocked() = default;
