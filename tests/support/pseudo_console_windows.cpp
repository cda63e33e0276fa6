// Pseudo consoles came with Windows 10 1809.
#define NTDDI_VERSION 0x0A000006

#include "pseudo_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "e2e.h"

namespace e2e {

namespace {

// Where the part inside writes its findings; named by the parent.
constexpr const char* FINDINGS_VARIABLE = "ZAN_TEST_CONSOLE_FINDINGS";
// Generous: Wine on a loaded machine.
constexpr DWORD WAIT_MS = 90000;

// Gathered in memory by add_finding() and written out once, by end_inside().
std::string found;
int findings = 0;
// Enough to see what goes wrong; a fault in every cell would give thousands.
constexpr int MOST_FINDINGS = 20;

HANDLE console_output() {
  // CONOUT$ names the console's own screen buffer even where standard output is redirected. It is
  // opened once, at first use, and kept for the life of the process.
  static const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
  return output;
}

}  // namespace

std::wstring console_characters(int column, int row, int length) {
  std::wstring text(static_cast<size_t>(length), L'\0');
  DWORD got = 0;
  ReadConsoleOutputCharacterW(console_output(), text.data(), static_cast<DWORD>(length),
                              COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}, &got);
  // Cut to the cells really read; a failed read leaves got at 0 and gives an empty result.
  text.resize(got);
  return text;
}

std::vector<uint16_t> console_attributes(int column, int row, int length) {
  std::vector<WORD> attributes(static_cast<size_t>(length));
  DWORD got = 0;
  ReadConsoleOutputAttribute(console_output(), attributes.data(), static_cast<DWORD>(length),
                             COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}, &got);
  attributes.resize(got);
  return std::vector<uint16_t>(attributes.begin(), attributes.end());
}

void add_finding(const char* format, ...) {
  // The count runs on past the limit so that the note is added just once: finding 21 adds "(and
  // more)", and 22 onwards add nothing.
  if (++findings > MOST_FINDINGS) {
    if (findings == MOST_FINDINGS + 1) found += "(and more)\n";
    return;
  }
  char line[512];
  va_list args;
  va_start(args, format);
  // A longer message is cut to 511 characters.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  found += line;
  found += '\n';
}

void end_inside() {
  const char* path = std::getenv(FINDINGS_VARIABLE);
  if (path != nullptr) {
    if (std::FILE* file = std::fopen(path, "wb")) {
      std::fwrite(found.data(), 1, found.size(), file);
      std::fclose(file);
    }
  }
  // Ends at once, without returning to gtest, so the status is this one and not the test runner's
  // own. The findings file has to be closed before this.
  std::_Exit(static_cast<int>(INSIDE_GOT_THROUGH));
}

PseudoConsoleRun run_inside(const std::string& test, int columns, int rows, std::string_view typed) {
  PseudoConsoleRun run;
  TempDir dir;
  const std::string findings_path = dir.file("findings.txt");
  // Set in this process because the child is started without an environment of its own and so
  // inherits this one.
  if (!SetEnvironmentVariableA(FINDINGS_VARIABLE, findings_path.c_str())) return run;

  HANDLE input_read = nullptr;
  HANDLE input_write = nullptr;
  HANDLE output_read = nullptr;
  HANDLE output_write = nullptr;
  if (!CreatePipe(&input_read, &input_write, nullptr, 0)) return run;
  if (!CreatePipe(&output_read, &output_write, nullptr, 0)) return run;
  HPCON console = nullptr;
  const COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  // The console reads what is typed from input_read and sends its rendering to output_write; this
  // process keeps the opposite ends.
  if (CreatePseudoConsole(size, input_read, output_write, 0, &console) != S_OK) return run;

  SIZE_T list_size = 0;
  // This first call is expected to fail: it only reports how many bytes the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::string list_bytes(list_size, '\0');
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = attributes;
  wchar_t self[MAX_PATH];
  std::wstring command_line;
  PROCESS_INFORMATION child{};
  // Widened character by character, which is right for ASCII test names.
  const std::wstring wide_test(test.begin(), test.end());
  const bool listed = InitializeProcThreadAttributeList(attributes, 1, 0, &list_size);
  if (listed &&
      UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console, nullptr,
                                nullptr) &&
      GetModuleFileNameW(nullptr, self, MAX_PATH) > 0) {
    command_line = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + wide_test +
                   L" --gtest_also_run_disabled_tests --gtest_brief=1";
    // No handles are inherited: the child's console comes from the attribute list, which counts
    // only with the extended startup flag.
    run.started = CreateProcessW(self, command_line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                                 nullptr, nullptr, &startup.StartupInfo, &child);
  }
  // Reads while the program runs, as a full pipe would block the console. It must still be reading
  // when the console is closed, which can send out a last rendering.
  std::thread reader([&] {
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(output_read, chunk, sizeof chunk, &got, nullptr) && got > 0) run.shown.append(chunk, got);
  });
  if (run.started) {
    DWORD written = 0;
    // Typed before the wait; the text stays in the pipe until the console takes it.
    if (!typed.empty()) WriteFile(input_write, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr);
    run.ended = WaitForSingleObject(child.hProcess, WAIT_MS) == WAIT_OBJECT_0;
    if (!run.ended) TerminateProcess(child.hProcess, 1);
    GetExitCodeProcess(child.hProcess, &run.status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  // The order matters: closing the console and then this process's write end lets the pipe end,
  // and only then can the reader be joined.
  ClosePseudoConsole(console);
  CloseHandle(output_write);
  reader.join();
  CloseHandle(output_read);
  CloseHandle(input_read);
  CloseHandle(input_write);
  if (listed) DeleteProcThreadAttributeList(attributes);
  // Cleared so that programs started later do not inherit it.
  SetEnvironmentVariableA(FINDINGS_VARIABLE, nullptr);
  // Read before the temporary directory goes at the return. A child that never reached
  // end_inside() leaves no file, so empty findings mean success only together with the status
  // INSIDE_GOT_THROUGH.
  const Bytes bytes = read_file(findings_path);
  run.findings.assign(bytes.begin(), bytes.end());
  return run;
}

}  // namespace e2e
