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

// One file of a sample, written through the safe replace under the name
// with ".new" added.  The first failure says so on the error stream; from
// then on every call is false and writes nothing, and the file is left as
// it was (the temporary file goes when the SampleFile does).
class SampleFile {
 public:
  SampleFile(const std::string& dir, const char* name);
  bool write(std::span<const uint8_t> bytes);
  bool commit();

 private:
  bool fail();
  std::string path_;
  bool failed_ = false;
  ReplacementFile out_;
};

// A whole decimal number from low to high.
bool parse_number(const char* text, long low, long high, long& value);

// The options of a subcommand, read getopt_long's way: "--name VALUE" or
// "--name=VALUE", the directory anywhere among them, "--" ending them.
struct NumberOption {
  const char* name;  // without the dashes
  long* value;
  long low, high;
};
struct TextOption {
  const char* name;
  std::string* value;
};
struct FlagOption {
  const char* name;
  bool* value;
};
struct SampleOptions {
  const char* command;  // "zansample adventure"
  void (*print_help)();
  std::span<const NumberOption> numbers;
  std::span<const TextOption> texts;
  std::span<const FlagOption> flags;
};
// 0 when the options are read (dir set), -1 when --help was answered, else
// the exit status after a usage error.
int parse_sample_options(int argc, char** argv, const SampleOptions& options, std::string& dir);
// Creates the sample's directory (and its parents); false, with a message,
// when that fails.
bool make_sample_directory(const std::string& dir);
