// The kit's text screen on a Windows console: the stand-in's cells drawn
// through the console's own functions (see console_screen_windows.h), the
// keys read from the console's input records.  The console's modes and its
// cursor come back when the session ends, when the program exits, on
// Ctrl+C and Ctrl+Break, and when the window is closed.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/host/wide_windows.h"
#include "platform/terminal/console_keys_windows.h"
#include "platform/terminal/console_screen_windows.h"
#include "platform/terminal/terminal.h"

namespace {

// The PC's text-mode cursor: an underline, the lowest two of a character's
// sixteen scan lines.
constexpr DWORD PC_CURSOR_PERCENT = 13;

struct ConsoleModes {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  // The top left of the program's screen in the console's buffer: the
  // window's top left when the session began, as far as the buffer has room.
  COORD origin{};
  std::atomic<bool> active{false};
  // The screen shown, for where to leave the cursor when the program ends
  // without a word (Ctrl+C, exit()).
  const StandInBios* screen = nullptr;
};

ConsoleModes console;

// Runs on the thread of a console event too; a second call does nothing.
// cursor_below: the program ends without having put its cursor below its
// last line.
void restore_console(bool cursor_below) {
  if (!console.active.exchange(false)) return;
  if (cursor_below && console.screen != nullptr) {
    ConsoleScreen::put_cursor_below(*console.screen, console.output, console.origin);
  }
  SetConsoleCursorInfo(console.output, &console.cursor);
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
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  CONSOLE_CURSOR_INFO cursor{};
  if (!GetConsoleMode(input, &input_mode) || !GetConsoleMode(output, &output_mode) ||
      !GetConsoleScreenBufferInfo(output, &buffer) || !GetConsoleCursorInfo(output, &cursor)) {
    return false;
  }
  console.input = input;
  console.output = output;
  console.input_mode = input_mode;
  console.output_mode = output_mode;
  console.cursor = cursor;
  // The window's top left, moved up and left where the buffer ends before
  // the screen would (a window smaller than 80 x 25 at the buffer's end).
  const int left = std::max(0, std::min<int>(buffer.srWindow.Left, buffer.dwSize.X - TEXT_COLUMNS));
  const int top = std::max(0, std::min<int>(buffer.srWindow.Top, buffer.dwSize.Y - TEXT_ROWS));
  console.origin = COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)};
  install_handlers();
  // Every key as it comes, unechoed; Ctrl+C keeps its break, the system's
  // own.  The output is processed, for the bell and the line end that
  // leaves the cursor below the screen; the screen itself is drawn cell by
  // cell, whatever else the console does with text.
  const DWORD raw_input = (input_mode | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS) &
                          ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE |
                                              ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  console.active = true;
  if (!SetConsoleMode(output, output_mode | ENABLE_PROCESSED_OUTPUT) || !SetConsoleMode(input, raw_input)) {
    restore_console(false);
    return false;
  }
  const CONSOLE_CURSOR_INFO pc_cursor{PC_CURSOR_PERCENT, TRUE};
  SetConsoleCursorInfo(output, &pc_cursor);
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
  start(std::make_unique<ConsoleKeyboard>(input), std::make_unique<ConsoleScreen>(bios_, output, console.origin));
}

TerminalSession::~TerminalSession() {
  if (!active_) return;
  stop();
  // The program's own end: the cursor stays where its last output left it.
  restore_console(false);
  console.screen = nullptr;
}
