// zansample: writes sample adventures and graphics files of the kit's formats.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/host/files.h"

// `zansample adventure DIR [options]`: the data files of an adventure.
int sample_adventure_main(int argc, char** argv);
// `zansample graphics DIR [options]`: headerless graphics files of a mode.
int sample_graphics_main(int argc, char** argv);

// One file of a sample, written through the safe replace.  Any failure ends
// the program with a message (after on_failure, if given, has run).
class SampleFile {
 public:
  SampleFile(const std::string& dir, const char* name, void (*on_failure)() = nullptr);
  void write(std::span<const uint8_t> bytes);
  void commit();

 private:
  [[noreturn]] void fail();
  std::string path_;
  void (*on_failure_)();
  ReplacementFile out_;
};

// A whole decimal number from low to high.
bool parse_number(const char* text, long low, long high, long& value);
// Creates the sample's directory (and its parents); false, with a message,
// when that fails.
bool make_sample_directory(const std::string& dir);
