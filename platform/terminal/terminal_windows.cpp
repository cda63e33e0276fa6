// The kit's text screen on a Windows console: the terminal screen's escape
// sequences through the console's virtual-terminal mode, the PC's
// characters written as the wide characters they are, the keys read from
// the console's input records.  The console's modes come back when the
// session ends, when the program exits, on Ctrl+C and Ctrl+Break, and when
// the window is closed.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/host/wide_windows.h"
#include "platform/terminal/console_keys_windows.h"
#include "platform/terminal/terminal.h"

namespace {

struct ConsoleModes {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  std::atomic<bool> active{false};
  // The screen shown, for where to leave the cursor when the program ends
  // without a word (Ctrl+C, exit()).
  const StandInBios* screen = nullptr;
};

ConsoleModes console;

void write_console(HANDLE output, std::string_view utf8) {
  const std::wstring wide = wide_from_utf8(utf8);
  const wchar_t* at = wide.data();
  size_t left = wide.size();
  while (left > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(output, at, static_cast<DWORD>(left), &written, nullptr) || written == 0) return;
    at += written;
    left -= written;
  }
}

// Runs on the thread of a console event too; a second call does nothing.
// cursor_below: the program ends without having put its cursor below its
// last line.
void restore_console(bool cursor_below) {
  if (!console.active.exchange(false)) return;
  write_console(console.output, TerminalScreen::end_sequence());
  if (cursor_below && console.screen != nullptr) {
    char buffer[16];
    write_console(console.output,
                  std::string_view(buffer, TerminalScreen::cursor_below_sequence(*console.screen, buffer)));
  }
  SetConsoleMode(console.input, console.input_mode);
  SetConsoleMode(console.output, console.output_mode);
}

void restore_console_at_exit() { restore_console(true); }

// Ctrl+C, Ctrl+Break, the window closed, the user logging off: the console
// is given back, then the event takes its course (the process ends).
BOOL WINAPI on_console_event(DWORD) {
  restore_console(true);
  return FALSE;
}

void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restore_console_at_exit);
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool begin_console_mode(HANDLE input, HANDLE output) {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  if (!GetConsoleMode(input, &input_mode) || !GetConsoleMode(output, &output_mode)) return false;
  console.input = input;
  console.output = output;
  console.input_mode = input_mode;
  console.output_mode = output_mode;
  install_handlers();
  // Every key as it comes, unechoed; Ctrl+C keeps its break, the system's
  // own.  The screen takes the terminal screen's escape sequences.
  const DWORD raw_input = (input_mode | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS) &
                          ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE |
                                              ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  const DWORD vt_output = output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  console.active = true;
  if (!SetConsoleMode(output, vt_output) || !SetConsoleMode(input, raw_input)) {
    restore_console(false);
    return false;
  }
  write_console(output, TerminalScreen::start_sequence());
  return true;
}

}  // namespace

TerminalSession::TerminalSession(StandInBios& screen) : bios_(screen) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  std::fflush(stdout);
  bios_.reset();
  if (!begin_console_mode(input, output)) return;
  console.screen = &bios_;
  start(std::make_unique<ConsoleKeyboard>(input), [output](std::string_view bytes) { write_console(output, bytes); },
        true);
}

TerminalSession::~TerminalSession() {
  if (!active_) return;
  stop();
  // The program's own end: the cursor stays where its last output left it.
  restore_console(false);
  console.screen = nullptr;
}
