// The console's break events that remove a program's own temporary files:
// Ctrl+C, Ctrl+Break and the console window closed, which end a Windows
// program as SIGINT, SIGTERM and SIGHUP end a POSIX one.  The handler runs
// on a thread of its own, so the hold is a lock it takes too.
#include "platform/host/interrupts.h"

#include <array>
#include <mutex>

#include "platform/host/wide_windows.h"

namespace {

std::mutex held;

// A few files at once are plenty: the programs write one at a time.
struct Marked {
  bool in_use = false;
  std::wstring path;
};
std::array<Marked, 4> marked;

// The files go, then the event takes its course (the process ends).
BOOL WINAPI on_console_event(DWORD) {
  const std::lock_guard<std::mutex> hold(held);
  for (Marked& file : marked) {
    if (!file.in_use) continue;
    DeleteFileW(file.path.c_str());
    file.in_use = false;
  }
  return FALSE;
}

void install_handler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace

InterruptsHeld::InterruptsHeld() { held.lock(); }

InterruptsHeld::~InterruptsHeld() { held.unlock(); }

int mark_temporary(const std::string& name) {
  install_handler();
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked[i].in_use) continue;
    marked[i].path = wide_from_utf8(name);
    marked[i].in_use = true;
    return static_cast<int>(i);
  }
  return -1;
}

void unmark_temporary(int mark) {
  if (mark >= 0 && static_cast<size_t>(mark) < marked.size()) marked[static_cast<size_t>(mark)].in_use = false;
}
