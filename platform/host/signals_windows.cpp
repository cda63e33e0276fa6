// Windows has no signal masks to set; SIGINT is raised through the C
// runtime, which runs the program's handler for it or ends the program.
#include "platform/host/signals.h"

void interrupt_program() { std::raise(SIGINT); }

SignalsBlocked::SignalsBlocked() = default;
SignalsBlocked::~SignalsBlocked() = default;
