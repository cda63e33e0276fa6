// Helpers of the zanview tests: graphics files built in memory, a fresh
// directory per test, and zanview run as a program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e.h"
#include "fixer/graphics_format.h"

namespace zanview_test {

using e2e::Bytes;

// Pixel (x, y) of a record's image.
using PixelRule = std::function<uint8_t(int x, int y)>;

// A graphics file of one mode, built a record at a time.
class GraphicsFileBuilder {
 public:
  explicit GraphicsFileBuilder(int mode_index) : geometry_(graphics_modes[mode_index].geometry) {}

  // Starts a headered file: the tag and its two counts (low 8 bits).
  GraphicsFileBuilder& header(uint8_t record_count, uint8_t defined_count);
  // One record; a label is written with its zero over a patterned field.
  GraphicsFileBuilder& record(int8_t mark, const char* label = nullptr, const PixelRule& pixels = {});
  GraphicsFileBuilder& records(int count, int8_t mark);
  GraphicsFileBuilder& raw(const Bytes& bytes);
  const Bytes& bytes() const { return bytes_; }

 private:
  TileGeometry geometry_;
  Bytes bytes_;
};

using e2e::TempDir;

using e2e::RunResult;

// Runs build/zanview in dir with the arguments, stdin from /dev/null, both
// output streams captured.
RunResult run_zanview(const std::string& dir, const std::vector<std::string>& args);

}  // namespace zanview_test
