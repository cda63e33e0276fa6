// A whole adventure as the upgrade reads it, made from one input: the input
// is a list of files, each a byte naming the file (by the table below,
// modulo its length) and the file's bytes, the files parted by the four
// bytes A5h "ZAN".  A file named twice has the bytes of its last entry.
// The names hold the kit's files, lower-case twins of two of them (to meet
// names that differ only in case) and the temporary file (a leftover).
#include <algorithm>
#include <string_view>

#include "upgrade_support.h"

namespace {

constexpr const char* NAMES[] = {
    "PARAMS.DTA", "TEXT.DTA",   "PLAYERS.DTA", "WORLD.IDX",  "WORLDO.000", "WORLDO.001", "WORLDO.002",
    "WORLDO.003", "WORLDO.004", "WORLDO.005",  "WORLDO.006", "WORLDO.007", "params.dta", "worldo.001",
    "TEMP$$$$.$$$",
};
constexpr std::string_view SEPARATOR = "\xA5ZAN";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, Bytes> files;
  const uint8_t* const end = data + size;
  const uint8_t* at = data;
  while (at < end) {
    const uint8_t* const next = std::search(at + 1, end, SEPARATOR.begin(), SEPARATOR.end());
    files[NAMES[*at % std::size(NAMES)]] = Bytes(at + 1, next);
    at = next == end ? end : next + SEPARATOR.size();
  }
  const InScratchDirectory scratch;
  for (const auto& [name, bytes] : files) write_file(name, bytes);
  upgrade_and_check();
  return 0;
}
