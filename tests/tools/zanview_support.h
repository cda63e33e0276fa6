// Helpers of the zanview tests: graphics files built in memory, a fresh
// directory per test, and zanview run as a program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e.h"

namespace zanview_test {

using e2e::Bytes;

// The modes as the kit has them, indexed by mode index, written out here so
// that the tests do not take them from the code under test.
struct Mode {
  const char* name;
  int number;   // the video BIOS mode
  int colours;
  int width;    // of one image
  int height;
  size_t record_size;
  int scale_x;  // on a sheet, into the 48 x 70 box
  int scale_y;
};
constexpr int VHI = 0, VLO = 1, ELO = 2, MGA = 3, CLO = 4, CHI = 5;
inline constexpr Mode modes[] = {
    {"VHI", 18, 16, 24, 35, 1281, 2, 2}, {"VLO", 19, 256, 12, 14, 357, 4, 5},
    {"ELO", 14, 16, 24, 14, 525, 2, 5},  {"MGA", 13, 16, 12, 14, 301, 4, 5},
    {"CLO", 4, 4, 12, 14, 231, 4, 5},    {"CHI", 6, 2, 24, 14, 399, 2, 5},
};

// Marks of the format.
constexpr int8_t MARK_END = 'c';
constexpr int8_t MARK_UNDEFINED = 'b';
constexpr int8_t MARK_HIGH_SLOT = 1;

// Pixel (x, y) of a record's image.
using PixelRule = std::function<uint8_t(int x, int y)>;

// A graphics file of one mode, built a record at a time: a header is "."
// and the two counts, then two zero bytes; a record a 16-byte label, the
// mark at 16 and the pixels column by column from 17.
class GraphicsFileBuilder {
 public:
  explicit GraphicsFileBuilder(int mode_index) : mode_(modes[mode_index]) {}

  // Starts a headered file: the tag and its two counts (low 8 bits).
  GraphicsFileBuilder& header(uint8_t record_count, uint8_t defined_count);
  // One record; a label is written with its zero over a patterned field.
  GraphicsFileBuilder& record(int8_t mark, const char* label = nullptr, const PixelRule& pixels = {});
  GraphicsFileBuilder& records(int count, int8_t mark);
  GraphicsFileBuilder& raw(const Bytes& bytes);
  const Bytes& bytes() const { return bytes_; }

 private:
  Mode mode_;
  Bytes bytes_;
};

using e2e::TempDir;

using e2e::RunResult;

// Runs build/zanview in dir with the arguments, stdin from /dev/null, both
// output streams captured.
RunResult run_zanview(const std::string& dir, const std::vector<std::string>& args);

}  // namespace zanview_test
