// What the fuzz targets share: the check that ends a run with a report, a
// scratch directory of their own, and files read and written whole.
//
// A target is a libFuzzer target: LLVMFuzzerInitialize once, then
// LLVMFuzzerTestOneInput for every input.  Built with -fsanitize=fuzzer it
// fuzzes; linked with replay_main.cpp it runs once over given files (the
// tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Ends the run with the condition and where it failed on standard error
// (abort(): the fuzzer keeps the input as a crash).
#define FUZZ_CHECK(condition)                                              \
  do {                                                                     \
    if (!(condition)) fuzz_check_failed(#condition, __FILE__, __LINE__);   \
  } while (0)
[[noreturn]] void fuzz_check_failed(const char* condition, const char* file, int line);

// The programs' standard output goes to the null device: the targets look at
// files and statuses, and a fuzzer's run would drown in the messages.
void silence_standard_output();

// A directory of this process's own under the system's temporary
// directory, removed at exit.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// While it lives, the scratch directory of this process, emptied, is the
// current directory; then the one before is again (where the fuzzer keeps
// its corpus).
class InScratchDirectory {
 public:
  InScratchDirectory();
  ~InScratchDirectory();
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  std::string previous_;
};

// Every regular file of the current directory, by name, with its bytes.
std::map<std::string, Bytes> directory_files();
// Writes a file of the current directory whole.
void write_file(const std::string& name, std::span<const uint8_t> bytes);
