// What every program says about itself on the command line: its version,
// the two lines of a usage error, and the reason a file operation failed.
//
// The kit's own messages go to standard output and stay as they are; these
// go beside them, the version and help texts to standard output, the rest to
// standard error.
#pragma once

#include <string>

// The project's version, as the build was configured with it ("1.30").
extern const char* const PROJECT_VERSION;

// Exit status of a program called the wrong way.
constexpr int EXIT_USAGE = 2;

// "PROGRAM (ZANTHAR tools) VERSION" on standard output.
void print_version(const char* program);

// Whether `argument` asks for the help text ("--help", and "-h" where
// `short_help` says so) or the version ("--version"); if so, prints it (the
// help through `print_help`).
bool printed_help_or_version(const char* argument, const char* program, void (*print_help)(), bool short_help);

// "COMMAND: WHAT" and "Try 'COMMAND --help'." on standard error; returns
// EXIT_USAGE.  command is the program, or the program and its subcommand
// ("zansample graphics").
int usage_error(const char* command, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

// "PROGRAM: FILE: REASON" on standard error, the reason from the error
// number (errno) of the failure; nothing for an error number of 0.
void report_reason(const char* program, const char* file, int error);

// The option an argument names, for a usage error: "--output" of
// "--output=NAME", "-o" of "-oNAME".
std::string option_given(const char* argument);
