// Ctrl+C on Windows while a new version is written: the console's break
// event removes the temporary file, and only that, then ends the program as
// Ctrl+C ends one.  The run is a child process of its own (a death test),
// with a console of its own for the event to reach.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "e2e.h"
#include "platform/host/files.h"

namespace {

// How a console program ends when nothing more handles its Ctrl+C: Windows
// gives the status STATUS_CONTROL_C_EXIT, Wine 0; the child's own statuses
// are 3 and up.
bool ended_by_ctrl_c(int status) { return status == static_cast<int>(0xC000013A) || status == 0; }

// The child's part: writing into the temporary file when Ctrl+C comes.
[[noreturn]] void interrupted_while_writing(const std::string& dir) {
  FreeConsole();
  if (!AllocConsole()) std::_Exit(3);
  ReplacementFile out;
  if (!out.create(dir + "/TEMP$$$$.$$$", dir + "/TARGET")) std::_Exit(4);
  const std::vector<uint8_t> bytes(200000, 0xAB);  // more than one buffer
  if (!out.write(bytes)) std::_Exit(5);
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) std::_Exit(6);
  // The event ends the program from its own thread; this only bounds the
  // wait for it, generously for a loaded machine.
  Sleep(60000);
  std::_Exit(7);  // the event never came
}

TEST(InterruptsDeathTest, CtrlCRemovesOnlyTheTemporaryFileBeingWritten) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again up to EXPECT_EXIT: it writes into the
  // parent's directory, which it finds in the environment.
  std::optional<e2e::TempDir> own;
  std::string dir;
  if (const char* parents = std::getenv("ZAN_TEST_INTERRUPT_DIR")) {
    dir = parents;
  } else {
    dir = own.emplace().path();
    ASSERT_EQ(_putenv_s("ZAN_TEST_INTERRUPT_DIR", dir.c_str()), 0);
    const e2e::Bytes old = e2e::bytes_of("old");
    e2e::write_file(dir + "/TARGET", old);
    e2e::write_file(dir + "/OTHER", old);
  }
  EXPECT_EXIT(interrupted_while_writing(dir), ended_by_ctrl_c, "");
  _putenv_s("ZAN_TEST_INTERRUPT_DIR", "");
  EXPECT_EQ(own->entries(), (std::vector<std::string>{"OTHER", "TARGET"}));
  EXPECT_EQ(own->read("TARGET"), e2e::bytes_of("old"));
}

}  // namespace
