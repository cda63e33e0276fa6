/*
 * Sends console text byte by byte to one installed ConsoleOutput and flushes once at the end of
 * each write. The output is held by pointer and not owned, so it must outlive its use here.
 */
#include "platform/machine/console_io.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/machine/missing_service.h"

namespace {

ConsoleOutput* installed = nullptr;

}  // namespace

ConsoleOutput& console_output() {
  if (installed == nullptr) missing_service("console output");
  return *installed;
}

void install_console_output(ConsoleOutput* output) { installed = output; }

void console_write(std::string_view text) {
  ConsoleOutput& output = console_output();
  for (char c : text) output.put(static_cast<uint8_t>(c));
  output.flush();
}

void console_write_char(char c) { console_write(std::string_view(&c, 1)); }

void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // Measures first; the text is then formatted from the copied arguments. An empty result or a
  // formatting error writes nothing, not even a flush.
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    // Drops the extra place that held vsnprintf's terminating NUL, which would otherwise be
    // written too.
    text.resize(static_cast<size_t>(length));
    console_write(text);
  }
  va_end(again);
}
