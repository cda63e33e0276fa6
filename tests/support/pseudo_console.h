// A real console for a test on Windows: a pseudo console of the test's own,
// with a program in it.  Under Wine's headless setup it is the one console
// whose cells a program can write and read back (a console of a program's
// own, from AllocConsole or CREATE_NEW_CONSOLE, has no buffer there), so the
// part of a test that looks at a console runs inside one: the test binary
// itself, started again on a test of its own that only runs when asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// What the part inside says when it got through: its findings, if any, are
// in the file the parent named (see run_inside).
constexpr unsigned long INSIDE_GOT_THROUGH = 20;

struct PseudoConsoleRun {
  bool started = false;  // the pseudo console made and the program started in it
  bool ended = false;    // the program ended within the wait (else it was killed)
  unsigned long status = 0;
  std::string shown;     // what the pseudo console sent out: its rendering of the screen
  std::string findings;  // what the part inside found wrong
};

// Runs this test binary's own test `test` (say "Suite.DISABLED_Inside") in
// a pseudo console of columns x rows, with `typed` typed into it, and waits
// for its end.  The part inside writes what it finds wrong with
// add_finding() and ends with end_inside().
PseudoConsoleRun run_inside(const std::string& test, int columns, int rows, std::string_view typed = {});

// For the part inside: `length` cells of its console from (column, row) on,
// their characters and their attributes, as the console holds them.
std::wstring console_characters(int column, int row, int length);
std::vector<uint16_t> console_attributes(int column, int row, int length);

// For the part inside: one thing found wrong (printf's format).
void add_finding(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
// For the part inside: the findings handed to the parent, and the end
// (status INSIDE_GOT_THROUGH).
[[noreturn]] void end_inside();

}  // namespace e2e
