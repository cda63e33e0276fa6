// The console's standard output.
//
// Every write lands on the stand-in's text screen (so its cursor follows the
// text, as the BIOS's does) and goes to the output in force, which has it on
// the screen before the writing call returns: nothing is held back beyond
// the call that writes it.  The output in force is the process's standard
// output unless something else was installed (a terminal driver, or a
// test's recording double).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // One byte of a write.
  virtual void put(uint8_t c) = 0;
  // The end of a write: everything put so far must now be on the screen.
  virtual void flush() = 0;
};

ConsoleOutput& console_output();
// Installs an output; nullptr puts standard output back.
void install_console_output(ConsoleOutput* output);

void console_write(std::string_view text);
void console_write_char(char c);
// A formatted write, as printf formats it.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An output for tests: keeps every byte, and every write as it was flushed.
class RecordedOutput : public ConsoleOutput {
 public:
  void put(uint8_t c) override { pending_.push_back(static_cast<char>(c)); }
  void flush() override;

  // All bytes written so far.
  std::string text() const;
  // The writes one by one, as each call flushed them.
  const std::vector<std::string>& writes() const { return writes_; }
  // Bytes put but not flushed (a write that did not reach the screen).
  const std::string& unflushed() const { return pending_; }
  void clear();

 private:
  std::vector<std::string> writes_;
  std::string pending_;
};
