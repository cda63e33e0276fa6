// Runs a fuzz target once over each file given, and over every file of each
// directory given (in the order of their names): the tests' way of running
// a target over its seeds and regressions, without fuzzing.  A directory
// given after --if-there may be missing (then it holds nothing to replay).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

void replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: can't read %s\n", path.string().c_str());
    std::exit(1);
  }
  const Bytes input(std::istreambuf_iterator<char>(in), {});
  std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.string().c_str(), input.size());
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  long inputs = 0;
  bool if_there = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--if-there") {
      if_there = true;
      continue;
    }
    const fs::path given = fs::absolute(argv[i]);
    std::error_code error;
    if (if_there && !fs::exists(given, error)) {
      std::fprintf(stderr, "replay: no %s, nothing to replay there\n", given.string().c_str());
      if_there = false;
      continue;
    }
    if_there = false;
    if (!fs::is_directory(given, error)) {
      replay(given);
      ++inputs;
      continue;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(given)) {
      // Hidden files (.gitkeep) are no inputs.
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) replay(file);
    inputs += static_cast<long>(files.size());
  }
  std::fprintf(stderr, "replay: %ld inputs, every one passed\n", inputs);
  return 0;
}
