// zancon end to end in a Windows console: the built program started in a
// pseudo console of the test's own, by this test binary running inside it
// (see tests/support/pseudo_console.h), which types keys into the console's
// input and reads the console's cells back: zancon's screen drawn in them,
// characters and attributes, and everything given back at its end.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pseudo_console.h"

namespace {

using e2e::add_finding;
using e2e::console_attributes;
using e2e::console_characters;

constexpr const char* ZANCON = ZAN_BUILD_DIR "/zancon.exe";
constexpr int COLUMNS = 100;  // wider and taller than zancon's 80 x 25
constexpr int ROWS = 40;
constexpr DWORD WAIT_MS = 30000;  // generous (Wine on a loaded machine), within the run's 90 s

constexpr wchar_t OUTSIDE_CHARACTER = L'#';
constexpr WORD OUTSIDE_ATTRIBUTE = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_RED;

std::wstring padded(const std::wstring& text) { return text + std::wstring(80 - text.size(), L' '); }

// Waits for the row to show `text` (the rest of it blank) while zancon runs.
bool wait_for_row(HANDLE zancon, int row, const std::wstring& text) {
  const ULONGLONG deadline = GetTickCount64() + WAIT_MS;
  while (console_characters(0, row, 80) != padded(text)) {
    // A look at the console between short waits for zancon's end, which
    // would end the wait at once.
    if (GetTickCount64() > deadline || WaitForSingleObject(zancon, 10) == WAIT_OBJECT_0) {
      add_finding("row %d never showed \"%ls\"; it shows \"%ls\"", row, text.c_str(),
                  console_characters(0, row, 80).c_str());
      return false;
    }
  }
  return true;
}

// A key pressed and released, as the console's input has it.
void type(HANDLE input, WORD virtual_key, wchar_t character, DWORD state = 0) {
  INPUT_RECORD records[2]{};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    key.bKeyDown = i == 0;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtual_key;
    key.uChar.UnicodeChar = character;
    key.dwControlKeyState = state;
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records, 2, &written);
}

// Inheritable, for zancon's standard handles.
HANDLE open_console(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     OPEN_EXISTING, 0, nullptr);
}

// The part inside the pseudo console: zancon run through, as a user would.
TEST(ZanconConsole, DISABLED_Inside) {
  HANDLE input = open_console(L"CONIN$");
  HANDLE output = open_console(L"CONOUT$");
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  DWORD written = 0;
  FillConsoleOutputCharacterW(output, OUTSIDE_CHARACTER, COLUMNS * ROWS, COORD{0, 0}, &written);
  FillConsoleOutputAttribute(output, OUTSIDE_ATTRIBUTE, COLUMNS * ROWS, COORD{0, 0}, &written);
  if (!GetConsoleMode(input, &input_mode) || !GetConsoleMode(output, &output_mode) ||
      !GetConsoleCursorInfo(output, &cursor)) {
    add_finding("no console inside");
    e2e::end_inside();
  }

  const std::string path = ZANCON;  // the build directory's path is ASCII
  const std::wstring program(path.begin(), path.end());
  std::wstring command_line = L"\"" + program + L"\"";
  // The console as its standard input, output and error, as a shell in it
  // would start it.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION zancon{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &zancon)) {
    add_finding("zancon did not start");
    e2e::end_inside();
  }
  // Each key once zancon waits for it: it drops the keys typed before its
  // question and its pause.
  const bool through =
      wait_for_row(zancon.hProcess, 2, L"Keys: press keys to see the codes read_key gives for them; Enter goes on.") &&
      (type(input, VK_UP, 0, ENHANCED_KEY), wait_for_row(zancon.hProcess, 3, L"  key code 192  Up")) &&
      (type(input, VK_F1, 0), wait_for_row(zancon.hProcess, 4, L"  key code 131  F1")) &&
      (type(input, VK_RETURN, L'\r'),
       wait_for_row(zancon.hProcess, 13, L"Question: try the line input field? (Y/N) ")) &&
      (type(input, 'Y', L'y'), wait_for_row(zancon.hProcess, 16, L"Text: " + std::wstring(30, L'_'))) &&
      (type(input, 'Z', L'Z'), type(input, 'A', L'a'), type(input, 'N', L'n'), type(input, VK_RETURN, L'\r'),
       wait_for_row(zancon.hProcess, 17, L"  input_line returned 3: \"Zan\"")) &&
      (type(input, VK_RETURN, L'\r'), wait_for_row(zancon.hProcess, 20, L"Press SPACE to continue"));
  if (through) type(input, VK_SPACE, L' ');
  DWORD status = 1;
  if (WaitForSingleObject(zancon.hProcess, WAIT_MS) != WAIT_OBJECT_0) {
    add_finding("zancon did not end");
    TerminateProcess(zancon.hProcess, 1);
  }
  GetExitCodeProcess(zancon.hProcess, &status);
  if (through && status != 0) add_finding("zancon ended with status %lu", status);

  // The screen it left, written by hand: the title bar in bright white on
  // blue, the rest in light grey on black.
  const std::vector<std::wstring> screen = {
      L" zancon: the kit's console routines at work",
      L"",
      L"Keys: press keys to see the codes read_key gives for them; Enter goes on.",
      L"  key code 192  Up",
      L"  key code 131  F1",
      L"  key code  13  Enter",
      L"", L"", L"", L"", L"", L"", L"",
      L"Question: try the line input field? (Y/N) Y",
      L"",
      L"Line input: Enter takes the text, Escape keeps the old one, an empty one ends.",
      L"Text:",
      L"  input_line returned 0: \"\"",
      L"",
      L"A pause: wait_seconds(1) ... done.",
      L"Press SPACE to continue",
      L"",
      L"zancon: done.",
      L"", L""};
  for (int row = 0; row < 25 && through; ++row) {
    const std::wstring shown = console_characters(0, row, 80);
    if (shown.substr(0, shown.find_last_not_of(L' ') + 1) != screen[static_cast<size_t>(row)]) {
      add_finding("row %d shows \"%ls\", not \"%ls\"", row, shown.c_str(), screen[static_cast<size_t>(row)].c_str());
    }
    const WORD attribute = row == 0 ? FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY |
                                          BACKGROUND_BLUE
                                    : FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    if (console_attributes(0, row, 80) != std::vector<uint16_t>(80, attribute)) {
      add_finding("row %d is not all in attribute %02X", row, attribute);
    }
  }
  // The rest of the console as it was; the cursor below the last line, as
  // the program's line end left it, in its old shape; the modes back.
  for (int row = 0; row < ROWS; ++row) {
    const int first = row < 25 ? 80 : 0;
    const int length = COLUMNS - first;
    if (console_characters(first, row, length) != std::wstring(static_cast<size_t>(length), OUTSIDE_CHARACTER) ||
        console_attributes(first, row, length) != std::vector<uint16_t>(static_cast<size_t>(length), OUTSIDE_ATTRIBUTE)) {
      add_finding("row %d outside zancon's screen changed", row);
    }
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  if (through && (info.dwCursorPosition.X != 0 || info.dwCursorPosition.Y != 23)) {
    add_finding("the cursor is at %d,%d at the end, not 23,0", info.dwCursorPosition.Y, info.dwCursorPosition.X);
  }
  CONSOLE_CURSOR_INFO cursor_after{};
  GetConsoleCursorInfo(output, &cursor_after);
  if (cursor_after.dwSize != cursor.dwSize || cursor_after.bVisible != cursor.bVisible) {
    add_finding("the cursor's shape is not as before");
  }
  DWORD input_mode_after = 0;
  DWORD output_mode_after = 0;
  GetConsoleMode(input, &input_mode_after);
  GetConsoleMode(output, &output_mode_after);
  if (input_mode_after != input_mode || output_mode_after != output_mode) {
    add_finding("the console's modes are not as before");
  }
  CloseHandle(zancon.hProcess);
  CloseHandle(zancon.hThread);
  e2e::end_inside();
}

TEST(ZanconConsole, DrawsItsScreenInTheConsolesCellsAndGivesTheConsoleBack) {
  const e2e::PseudoConsoleRun run = e2e::run_inside("ZanconConsole.DISABLED_Inside", COLUMNS, ROWS);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, e2e::INSIDE_GOT_THROUGH);
  EXPECT_EQ(run.findings, "") << "the pseudo console showed:\n" << run.shown;
}

}  // namespace
