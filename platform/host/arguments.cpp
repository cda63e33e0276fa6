#include "platform/host/arguments.h"

// The arguments arrive as the terminal's bytes, UTF-8 on these systems.
void use_utf8_arguments(int&, char**&) {}
