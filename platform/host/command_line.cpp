/*
 * Prints the version, help, usage and failure lines the programs share; the formatted usage
 * message and the file name go through visible() before they reach standard error.
 */
#include "platform/host/command_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/visible_text.h"

#ifndef ZAN_PROJECT_VERSION
#error "the build names the project's version in ZAN_PROJECT_VERSION"
#endif

const char* const PROJECT_VERSION = ZAN_PROJECT_VERSION;

void print_version(const char* program) { std::printf("%s (ZANTHAR tools) %s\n", program, PROJECT_VERSION); }

// The whole argument has to match: "--version=1" prints nothing and gives false.
bool printed_help_or_version(const char* argument, const char* program, void (*print_help)(), bool short_help) {
  if (std::strcmp(argument, "--help") == 0 || (short_help && std::strcmp(argument, "-h") == 0)) {
    print_help();
    return true;
  }
  if (std::strcmp(argument, "--version") == 0) {
    print_version(program);
    return true;
  }
  return false;
}

int usage_error(const char* command, const char* format, ...) {
  // The arguments come from outside: shown with their control bytes escaped.
  va_list args;
  va_start(args, format);
  const std::string what = vformatted(format, args);
  va_end(args);
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", command, visible(what).c_str(), command);
  return EXIT_USAGE;
}

void report_reason(const char* program, const char* file, int error) {
  // The error number comes in as a parameter, so the flush and the print below cannot alter the
  // reason shown.
  if (error == 0) return;
  std::fflush(stdout);  // after the kit's own line, where both streams go to one place
  std::fprintf(stderr, "%s: %s: %s\n", program, visible(file).c_str(), std::strerror(error));
}

std::string option_given(const char* argument) {
  std::string text = argument;
  // Without a '=', find() gives npos and substr() keeps the whole text: "--output" stays
  // "--output".
  if (text.rfind("--", 0) == 0) return text.substr(0, text.find('='));
  // substr() stops at the end of a shorter text, so "-" comes back as "-".
  return text.substr(0, 2);
}
