// Helpers of the zanview tests: graphics files built in memory, a fresh
// directory per test, and zanview run as a program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixer/graphics_format.h"

namespace zanview_test {

using Bytes = std::vector<uint8_t>;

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

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  bool exists(const std::string& name) const;
  void write(const std::string& name, const Bytes& bytes) const;

 private:
  std::string path_;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // -1 when the program did not exit normally
};

// Runs build/zanview in dir with the arguments and stdin closed.
RunResult run_zanview(const std::string& dir, const std::vector<std::string>& args);

}  // namespace zanview_test
