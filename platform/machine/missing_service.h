// What an accessor does when the program never installed the service it
// gives: a program's main() installs every service it uses, so this is a
// mistake in the program, told on the error stream before it aborts.
#pragma once

[[noreturn]] void missing_service(const char* what);
