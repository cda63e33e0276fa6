// In the browser nothing interrupts a program while it writes: no signal
// comes, so there is nothing to hold back and no temporary file to remove
// behind the program's back.  A page that is closed takes the whole file
// system of the run with it.
#include "platform/host/interrupts.h"

InterruptsHeld::InterruptsHeld() { sigemptyset(&previous_); }  // nothing was held
InterruptsHeld::~InterruptsHeld() = default;

int mark_temporary(const std::string&) { return 0; }

void unmark_temporary(int) {}
