#include "platform/machine/console_io.h"

#include <cstdarg>
#include <cstdio>

#include "platform/machine/standin_bios.h"

namespace {

class StandardOutput : public ConsoleOutput {
 public:
  void put(uint8_t c) override { std::fputc(c, stdout); }
  // Errors on standard output are not the writer's concern: the console
  // routines report nothing.
  void flush() override { std::fflush(stdout); }
};

ConsoleOutput* installed = nullptr;

}  // namespace

ConsoleOutput& console_output() {
  static StandardOutput standard_output;
  return installed != nullptr ? *installed : standard_output;
}

void install_console_output(ConsoleOutput* output) { installed = output; }

void console_write(std::string_view text) {
  ConsoleOutput& output = console_output();
  StandInBios& screen = standin_bios();
  for (char c : text) {
    uint8_t byte = static_cast<uint8_t>(c);
    output.put(byte);
    screen.write_char(byte);
  }
  output.flush();
}

void console_write_char(char c) { console_write(std::string_view(&c, 1)); }

void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
    console_write(text);
  }
  va_end(again);
}

void RecordedOutput::flush() {
  writes_.push_back(pending_);
  pending_.clear();
}

std::string RecordedOutput::text() const {
  std::string all;
  for (const std::string& write : writes_) all += write;
  return all + pending_;
}

void RecordedOutput::clear() {
  writes_.clear();
  pending_.clear();
}
