// The console's standard output.
//
// Every write goes to the output installed, which has it on the screen
// before the writing call returns: nothing is held back beyond the call that
// writes it.  A program that writes to the console installs its output in
// main(): the stand-in's text screen in front of a terminal (see
// TextScreenOutput in standin_bios.h); tests install a recording double.
#pragma once

#include <cstdint>
#include <string_view>

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // One byte of a write.
  virtual void put(uint8_t c) = 0;
  // The end of a write: everything put so far must now be on the screen.
  virtual void flush() = 0;
};

// The output installed; none installed is a mistake of the program.
ConsoleOutput& console_output();
// Installs an output; nullptr leaves none.
void install_console_output(ConsoleOutput* output);

void console_write(std::string_view text);
void console_write_char(char c);
// A formatted write, as printf formats it.
void console_printf(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
