// The console session on Windows, in a console of its own: a pseudo console
// this test makes, with this test program in it as the child (see
// tests/support/pseudo_console.h).  The child takes the console over, draws
// with the kit's routines and reads the console's cells back, comparing them
// with the stand-in's text screen; reads a key; gives the console's modes,
// its cursor and the cells outside the program's screen back at the
// session's end, and on Ctrl+C and at exit() with the cursor below the text.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conlib/conlib.h"
#include "platform/machine/console_io.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/terminal/terminal.h"
#include "pseudo_console.h"

namespace {

using e2e::add_finding;
using e2e::console_attributes;
using e2e::console_characters;

// The child's statuses: ALL_WELL when all went as it should; each failure its own.
enum ChildStatus {
  NO_CONSOLE = 10,
  NOT_ACTIVE = 11,
  NOT_RAW = 12,
  WRONG_KEY = 13,
  MODES_KEPT = 14,
  MODES_KEPT_AT_THE_END = 16,
  CURSOR_ON_THE_TEXT = 17,
  ALL_WELL = static_cast<int>(e2e::INSIDE_GOT_THROUGH),
};

// The pseudo console's size: wider and taller than the program's 80 x 25,
// so that there are cells outside its screen to keep.
constexpr int CONSOLE_COLUMNS = 100;
constexpr int CONSOLE_ROWS = 40;

HANDLE console_input = INVALID_HANDLE_VALUE;
HANDLE console_output = INVALID_HANDLE_VALUE;
DWORD input_mode_before = 0;
DWORD output_mode_before = 0;

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

// The child's console as standard input and output, the modes as they are
// before the session, with virtual-terminal processing off, as in a console
// that has none.
bool take_the_console() {
  console_input = open_console(L"CONIN$");
  console_output = open_console(L"CONOUT$");
  DWORD output_mode = 0;
  if (!GetConsoleMode(console_output, &output_mode)) return false;
  SetConsoleMode(console_output, output_mode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING));
  if (!GetConsoleMode(console_input, &input_mode_before) || !GetConsoleMode(console_output, &output_mode_before)) {
    return false;
  }
  SetStdHandle(STD_INPUT_HANDLE, console_input);
  SetStdHandle(STD_OUTPUT_HANDLE, console_output);
  return true;
}

bool modes_as_before() {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  return GetConsoleMode(console_input, &input_mode) && GetConsoleMode(console_output, &output_mode) &&
         input_mode == input_mode_before && output_mode == output_mode_before;
}

// ---- The session's modes, keys and ends ------------------------------------------

// After the session's own handler (Ctrl+C) or exit handler (exit()): the
// modes as they were, and the cursor at the start of the line below the one
// line the session wrote.
[[noreturn]] void end_after_the_session() {
  if (!modes_as_before()) std::_Exit(MODES_KEPT_AT_THE_END);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console_output, &info);
  const bool below = info.dwCursorPosition.Y - info.srWindow.Top == 1 && info.dwCursorPosition.X == 0;
  std::_Exit(below ? ALL_WELL : CURSOR_ON_THE_TEXT);
}

// Both registered before the session's, so called after them.
BOOL WINAPI after_the_session(DWORD) { end_after_the_session(); }
void at_exit_after_the_session() { end_after_the_session(); }

// The child's part, run only when the parent names it.
TEST(ConsoleSession, DISABLED_InsideThePseudoConsole) {
  if (!take_the_console()) std::_Exit(NO_CONSOLE);
  SetConsoleCtrlHandler(after_the_session, TRUE);
  std::atexit(at_exit_after_the_session);
  StandInBios bios;
  {
    TerminalSession session(bios);
    if (!session.active()) std::_Exit(NOT_ACTIVE);
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    GetConsoleMode(console_input, &input_mode);
    GetConsoleMode(console_output, &output_mode);
    // Raw input; the screen needs no virtual-terminal processing.
    if ((input_mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) != 0 ||
        (output_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
      std::_Exit(NOT_RAW);
    }
    console_write("Zan\xB0 ");
    // The cursor key Up: the PC's two codes.
    const uint8_t first = keyboard().read_raw();
    const uint8_t second = keyboard().read_raw();
    if (first != 0 || second != 0x48) std::_Exit(WRONG_KEY);
    console_write("up");
  }
  if (!modes_as_before()) std::_Exit(MODES_KEPT);
  TerminalSession again(bios);
  if (!again.active()) std::_Exit(NOT_ACTIVE);
  console_write("again");
  // The program ends without a word: by exit() or on Ctrl+C.
  const char* end = std::getenv("ZAN_TEST_CONSOLE_END");
  if (end != nullptr && std::strcmp(end, "exit") == 0) std::exit(0);
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  Sleep(INFINITE);  // the event ends the process
}

TEST(ConsoleSession, ShowsTheScreenReadsKeysAndGivesTheModesBackAtTheEndOnCtrlCAndAtExit) {
  for (const char* end : {"ctrl-c", "exit"}) {
    SCOPED_TRACE(end);
    ASSERT_TRUE(SetEnvironmentVariableA("ZAN_TEST_CONSOLE_END", end));
    // The key Up, as a terminal types it.
    const e2e::PseudoConsoleRun run =
        e2e::run_inside("ConsoleSession.DISABLED_InsideThePseudoConsole", 80, 25, "\x1b[A");
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, static_cast<DWORD>(ALL_WELL));
    // The PC's character 176 as the console shows it.
    EXPECT_NE(run.shown.find("Zan\xE2\x96\x91"), std::string::npos) << run.shown;
    EXPECT_NE(run.shown.find("up"), std::string::npos) << run.shown;
  }
  SetEnvironmentVariableA("ZAN_TEST_CONSOLE_END", nullptr);
}

// ---- The console's cells ------------------------------------------------------------

// What the console's cells outside the program's screen hold before it
// starts, and must hold after.
constexpr wchar_t OUTSIDE_CHARACTER = L'#';
constexpr WORD OUTSIDE_ATTRIBUTE = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_RED;

// The character a cell of the stand-in must show: ASCII as it is, the
// control codes as "?", and the PC's characters above 127 as code page 437
// has them, which Windows converts (the few written by hand below are
// checked on their own).
wchar_t expected_character(uint8_t c) {
  if (c >= 32 && c < 127) return static_cast<wchar_t>(c);
  if (c < 128) return L'?';
  const char in = static_cast<char>(c);
  wchar_t out = 0;
  MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, &out, 1);
  return out;
}

// Every cell of the program's screen against the stand-in's: the character
// as above, the attribute bit for bit (the console's bits are the PC's).
void compare_with_the_standin(const StandInBios& bios, const char* when) {
  for (int row = 0; row < TEXT_ROWS; ++row) {
    const std::wstring characters = console_characters(0, row, TEXT_COLUMNS);
    const std::vector<uint16_t> attributes = console_attributes(0, row, TEXT_COLUMNS);
    if (characters.size() != TEXT_COLUMNS || attributes.size() != TEXT_COLUMNS) {
      add_finding("%s: row %d could not be read", when, row);
      continue;
    }
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      const TextCell& cell = bios.cell(row, column);
      const wchar_t shown = characters[column];
      const uint16_t attribute = attributes[column];
      if (shown != expected_character(cell.character) || attribute != cell.attribute) {
        add_finding("%s: cell %d,%d shows U+%04X in %02X, the stand-in has %02X in %02X", when, row, column,
                    static_cast<unsigned>(shown), attribute, cell.character, cell.attribute);
      }
    }
  }
}

void check_outside_kept(const char* when) {
  for (int row = 0; row < CONSOLE_ROWS; ++row) {
    const int first = row < TEXT_ROWS ? TEXT_COLUMNS : 0;
    const int length = CONSOLE_COLUMNS - first;
    const std::wstring characters = console_characters(first, row, length);
    const std::vector<uint16_t> attributes = console_attributes(first, row, length);
    if (characters != std::wstring(static_cast<size_t>(length), OUTSIDE_CHARACTER) ||
        attributes != std::vector<uint16_t>(static_cast<size_t>(length), OUTSIDE_ATTRIBUTE)) {
      add_finding("%s: row %d outside the program's screen changed", when, row);
    }
  }
}

void check_cursor(int row, int column, const char* when) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console_output, &info);
  if (info.dwCursorPosition.Y != row || info.dwCursorPosition.X != column) {
    add_finding("%s: the cursor is at %d,%d, not %d,%d", when, info.dwCursorPosition.Y, info.dwCursorPosition.X, row,
                column);
  }
}

// A cell of the console, checked by hand-written values.
void check_cell(int row, int column, wchar_t character, WORD attribute) {
  const std::wstring characters = console_characters(column, row, 1);
  const std::vector<uint16_t> attributes = console_attributes(column, row, 1);
  if (characters != std::wstring(1, character) || attributes != std::vector<uint16_t>{attribute}) {
    add_finding("cell %d,%d: U+%04X in %02X wanted, U+%04X in %02X shown", row, column,
                static_cast<unsigned>(character), attribute, characters.empty() ? 0u : characters[0],
                attributes.empty() ? 0u : attributes[0]);
  }
}

void scroll_up(int top, int left, int bottom, int right, int lines, uint8_t attribute) {
  BiosRegs regs;
  regs.set_ah(VIDEO_SCROLL_UP);
  regs.set_al(static_cast<uint8_t>(lines));
  regs.bx = static_cast<uint16_t>(attribute << 8);
  regs.cx = static_cast<uint16_t>(top << 8 | left);
  regs.dx = static_cast<uint16_t>(bottom << 8 | right);
  video_bios().int10h(regs);
}

// The child's part: the kit's routines draw, the console's cells are read
// back.
TEST(ConsoleScreen, DISABLED_KitRoutinesInsideThePseudoConsole) {
  if (!take_the_console()) std::_Exit(NO_CONSOLE);
  DWORD written = 0;
  FillConsoleOutputCharacterW(console_output, OUTSIDE_CHARACTER, CONSOLE_COLUMNS * CONSOLE_ROWS, COORD{0, 0},
                              &written);
  FillConsoleOutputAttribute(console_output, OUTSIDE_ATTRIBUTE, CONSOLE_COLUMNS * CONSOLE_ROWS, COORD{0, 0}, &written);
  const CONSOLE_CURSOR_INFO block{100, TRUE};
  SetConsoleCursorInfo(console_output, &block);
  CONSOLE_CURSOR_INFO cursor_before{};
  GetConsoleCursorInfo(console_output, &cursor_before);

  StandInBios bios;
  install_video_bios(&bios);
  {
    TerminalSession session(bios);
    if (!session.active()) std::_Exit(NOT_ACTIVE);
    compare_with_the_standin(bios, "at the start");
    check_cursor(0, 0, "at the start");

    // Every attribute, one cell each, with a character in it.
    for (int attribute = 0; attribute < 256; ++attribute) {
      const int16_t row = static_cast<int16_t>(1 + attribute / 64);
      const int16_t column = static_cast<int16_t>(attribute % 64);
      clear_window(row, column, row, column, static_cast<int16_t>(attribute));
      print_at(column, row, "x");
    }
    // The PC's characters above 127, and two control codes.
    std::string high;
    for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
    print_at(0, 6, high);
    print_at(0, 8, "tab\tbell\a del\x7f");
    for (int16_t row = 10; row <= 20; ++row) {
      print_at(20, row, "row " + std::to_string(row) + " of the window scrolled");
    }
    print_line(22, "print_line pads its text to the row's end");
    compare_with_the_standin(bios, "after the drawing");
    check_cursor(22, 41, "after print_line");

    // A window scrolled by two lines, its new lines in white on magenta.
    scroll_up(10, 20, 20, 60, 2, 0x5F);
    compare_with_the_standin(bios, "after a window scrolled");
    // The screen scrolled by text running off its last row.
    print_at(75, 24, "abcdefgh");
    compare_with_the_standin(bios, "after the screen scrolled");
    check_cursor(24, 3, "after the screen scrolled");
    // Written by hand: what some of it must show, one row up since the
    // screen scrolled.
    check_cell(24, 0, L'f', 0x07);
    check_cell(24, 79, L' ', 0x07);
    check_cell(23, 79, L'e', 0x07);
    check_cell(0, 0x1F, L'x', FOREGROUND_BLUE | FOREGROUND_GREEN | FOREGROUND_RED | FOREGROUND_INTENSITY |
                                  BACKGROUND_BLUE);
    check_cell(1, 0x70 - 64, L'x', BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE);
    check_cell(3, 0xC4 - 192, L'x', BACKGROUND_INTENSITY | BACKGROUND_RED | FOREGROUND_RED);
    check_cell(5, 0x80 - 128, L'\u00C7', 0x07);  // C cedilla
    check_cell(5, 0x82 - 128, L'\u00E9', 0x07);  // e acute
    check_cell(5, 0x9C - 128, L'\u00A3', 0x07);  // the pound sign
    check_cell(5, 0xB0 - 128, L'\u2591', 0x07);  // light shade
    check_cell(5, 0xC9 - 128, L'\u2554', 0x07);  // double down and right
    check_cell(6, 0xE1 - 208, L'\u00DF', 0x07);  // sharp s
    check_cell(6, 0xFE - 208, L'\u25A0', 0x07);  // black square
    check_cell(7, 3, L'?', 0x07);                // the tab
    check_cell(7, 8, L' ', 0x07);                // the bell takes no cell
    check_cell(7, 12, L'?', 0x07);               // the delete
    check_cell(9, 25, L'2', 0x07);               // row 12's text, two rows up
    check_cell(18, 20, L' ', 0x5F);              // a new line of the scrolled window
    check_cell(18, 19, L' ', 0x07);              // beside the window
    check_outside_kept("during the session");
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(console_output, &cursor);
    if (!cursor.bVisible) add_finding("the cursor is hidden during the session");
  }
  compare_with_the_standin(bios, "after the session");
  check_outside_kept("after the session");
  check_cursor(24, 3, "after the session");
  CONSOLE_CURSOR_INFO cursor_after{};
  GetConsoleCursorInfo(console_output, &cursor_after);
  if (cursor_after.dwSize != cursor_before.dwSize || cursor_after.bVisible != cursor_before.bVisible) {
    add_finding("the cursor's shape is %lu%s after the session, %lu%s before", cursor_after.dwSize,
                cursor_after.bVisible ? "" : " hidden", cursor_before.dwSize, cursor_before.bVisible ? "" : " hidden");
  }
  if (!modes_as_before()) add_finding("the console's modes are not as before the session");
  install_video_bios(nullptr);
  e2e::end_inside();
}

TEST(ConsoleScreen, ShowsTheKitsRoutinesInTheConsolesOwnCellsAndKeepsTheRest) {
  const e2e::PseudoConsoleRun run =
      e2e::run_inside("ConsoleScreen.DISABLED_KitRoutinesInsideThePseudoConsole", CONSOLE_COLUMNS, CONSOLE_ROWS);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, e2e::INSIDE_GOT_THROUGH);
  EXPECT_EQ(run.findings, "");
}

}  // namespace
