// Helpers of the fixer tests: a fresh directory per test, image records built
// in memory, and zanhdr run as a program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fixer/graphics_format.h"

using Bytes = std::vector<uint8_t>;

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  bool exists(const std::string& name) const;
  Bytes read(const std::string& name) const;
  void write(const std::string& name, const Bytes& bytes) const;
  // The names of the directory's entries, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

// One ImageRecord of a mode: every byte derived from seed, the label text
// (zero-ended) written over a patterned label field.
Bytes image_record(const TileGeometry& geometry, int8_t mark, const char* label, uint8_t seed);
// Records one after another.
Bytes join(const std::vector<Bytes>& records);
// A headered file's expected bytes.
Bytes headered(uint8_t record_count, uint8_t defined_count, const Bytes& records);

struct RunResult {
  std::string out;  // everything the program wrote to standard output
  int status = -1;  // exit status; -1 when it did not exit normally
};

// Runs build/zanhdr in dir with the arguments, stdin closed, the extra
// environment variables set.
RunResult run_zanhdr(const std::string& dir, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env = {});

// The eight usage lines.
std::string usage_text();
