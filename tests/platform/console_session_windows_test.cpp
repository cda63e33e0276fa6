// The console session on Windows, in a console of its own: a pseudo console
// this test makes, with this test program in it as the child.  The child
// takes the console over, writes the PC's characters and reads a key, gives
// the console's modes back at the session's end, and gives them back on
// Ctrl+C and at exit() with the cursor below the text; the console's own rendering of its screen comes out of the pseudo
// console for the parent to read.
// Pseudo consoles came with Windows 10 1809.
#define NTDDI_VERSION 0x0A000006

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/machine/console_io.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/standin_bios.h"
#include "platform/terminal/terminal.h"

namespace {

// The child's statuses: 20 when all went as it should; each failure its own.
enum ChildStatus {
  NO_CONSOLE = 10,
  NOT_ACTIVE = 11,
  NOT_RAW = 12,
  WRONG_KEY = 13,
  MODES_KEPT = 14,
  NO_EVENT = 15,
  MODES_KEPT_AT_THE_END = 16,
  CURSOR_ON_THE_TEXT = 17,
  ALL_WELL = 20,
};

HANDLE console_input = INVALID_HANDLE_VALUE;
HANDLE console_output = INVALID_HANDLE_VALUE;
DWORD input_mode_before = 0;
DWORD output_mode_before = 0;

bool modes_as_before() {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  return GetConsoleMode(console_input, &input_mode) && GetConsoleMode(console_output, &output_mode) &&
         input_mode == input_mode_before && output_mode == output_mode_before;
}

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

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

// The child's part, run only when the parent names it.
TEST(ConsoleSession, DISABLED_InsideThePseudoConsole) {
  console_input = open_console(L"CONIN$");
  console_output = open_console(L"CONOUT$");
  if (!GetConsoleMode(console_input, &input_mode_before) || !GetConsoleMode(console_output, &output_mode_before)) {
    std::_Exit(NO_CONSOLE);
  }
  SetStdHandle(STD_INPUT_HANDLE, console_input);
  SetStdHandle(STD_OUTPUT_HANDLE, console_output);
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
    if ((input_mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) != 0 ||
        (output_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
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
  // The event ends the program from its own thread; this only bounds the
  // wait for it, generously for a loaded machine.
  Sleep(60000);
  std::_Exit(NO_EVENT);
}

struct ChildRun {
  bool ended = false;
  DWORD status = 0;
  std::string shown;  // what the pseudo console showed
};

// The child run in a pseudo console of 80 x 25, with the key Up typed.
void run_in_pseudo_console(ChildRun& run) {

  HANDLE input_read = nullptr;
  HANDLE input_write = nullptr;
  HANDLE output_read = nullptr;
  HANDLE output_write = nullptr;
  ASSERT_TRUE(CreatePipe(&input_read, &input_write, nullptr, 0));
  ASSERT_TRUE(CreatePipe(&output_read, &output_write, nullptr, 0));
  HPCON console = nullptr;
  ASSERT_EQ(CreatePseudoConsole(COORD{80, 25}, input_read, output_write, 0, &console), S_OK);

  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::string list_bytes(size, '\0');
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  ASSERT_TRUE(InitializeProcThreadAttributeList(attributes, 1, 0, &size));
  ASSERT_TRUE(UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console,
                                        nullptr, nullptr));
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = attributes;
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command_line = L"\"" + std::wstring(self) +
                              L"\" --gtest_filter=ConsoleSession.DISABLED_InsideThePseudoConsole"
                              L" --gtest_also_run_disabled_tests --gtest_brief=1";
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(self, command_line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                             nullptr, nullptr, &startup.StartupInfo, &child));
  std::thread reader([&] {
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(output_read, chunk, sizeof chunk, &got, nullptr) && got > 0) run.shown.append(chunk, got);
  });
  DWORD written = 0;
  WriteFile(input_write, "\x1b[A", 3, &written, nullptr);
  run.ended = WaitForSingleObject(child.hProcess, 120000) == WAIT_OBJECT_0;
  if (!run.ended) TerminateProcess(child.hProcess, 1);
  GetExitCodeProcess(child.hProcess, &run.status);
  ClosePseudoConsole(console);
  CloseHandle(output_write);
  reader.join();
  CloseHandle(output_read);
  CloseHandle(input_read);
  CloseHandle(input_write);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  DeleteProcThreadAttributeList(attributes);
}

TEST(ConsoleSession, ShowsTheScreenReadsKeysAndGivesTheModesBackAtTheEndOnCtrlCAndAtExit) {
  for (const char* end : {"ctrl-c", "exit"}) {
    SCOPED_TRACE(end);
    ASSERT_TRUE(SetEnvironmentVariableA("ZAN_TEST_CONSOLE_END", end));
    ChildRun run;
    run_in_pseudo_console(run);
    if (HasFatalFailure()) break;
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, static_cast<DWORD>(ALL_WELL));
    // The PC's character 176 as the console shows it.
    EXPECT_NE(run.shown.find("Zan\xE2\x96\x91"), std::string::npos) << run.shown;
    EXPECT_NE(run.shown.find("up"), std::string::npos) << run.shown;
  }
  SetEnvironmentVariableA("ZAN_TEST_CONSOLE_END", nullptr);
}

}  // namespace
