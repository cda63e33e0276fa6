// Progress lines: exactly the bytes printf writes for the same format and
// values, whatever the value and however narrow the width.
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "upgrader/file_steps.h"

namespace {

// Everything `print` writes to standard output.
template <typename Print>
std::string captured(Print print) {
  std::fflush(stdout);
  std::FILE* file = std::tmpfile();
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(::fileno(file), STDOUT_FILENO);
  print();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

TEST(ProgressLine, WritesWhatPrintfWrites) {
  const int values[] = {0,     1,     -1,     5,      -5,      9,      10,        -10,
                        99,    -99,   100,    -100,   999,     -999,   1000,      12345,
                        32766, 32767, -32767, -32768, 65535,   -65536, 123456789, -123456789,
                        INT_MAX, INT_MIN, INT_MIN + 1};
  for (const int v : values) {
    for (const int w : {0, 7, -42, 100000}) {
      SCOPED_TRACE(std::to_string(v) + " " + std::to_string(w));
      char expected[256];
      std::snprintf(expected, sizeof expected,
                    "Update World %3d, Object %3d\rUpdating statistics record %d\r"
                    "%1d|%2d|%9d|%d%d\r",
                    v, w, v, v, w, v, w, v);
      const std::string out = captured([&] {
        progress_line(true, "Update World %3d, Object %3d\r", v, w);
        progress_line(true, "Updating statistics record %d\r", v);
        progress_line(true, "%1d|%2d|%9d|%d%d\r", v, w, v, w, v);
      });
      EXPECT_EQ(out, expected);
    }
  }
}

// Formats beyond %d and %Nd go through printf itself.
TEST(ProgressLine, OtherFormatsAreLeftToPrintf) {
  char expected[256];
  std::snprintf(expected, sizeof expected, "%-4d|%04d|%10d|100%%|%x\r", -7, 42, -32768, 255);
  EXPECT_EQ(captured([] { progress_line(true, "%-4d|%04d|%10d|100%%|%x\r", -7, 42, -32768, 255); }),
            expected);
#define ZAN_LONG_TEXT \
  "A progress line longer than any that zanupd prints, so long that its text alone " \
  "fills the line buffer before the number at its end comes to be written: "
  std::snprintf(expected, sizeof expected, ZAN_LONG_TEXT "%3d\r", -32768);
  EXPECT_EQ(captured([] { progress_line(true, ZAN_LONG_TEXT "%3d\r", -32768); }), expected);
#undef ZAN_LONG_TEXT
  const std::string long_text(200, 'x');
  EXPECT_EQ(captured([&] { progress_line(true, "%s %d\r", long_text.c_str(), -1); }),
            long_text + " -1\r");
}

}  // namespace
