// TEXT.DTA as the upgrade reads it: the input is TEXT.DTA of the sample
// adventure, the other files as they are.
#include "upgrade_support.h"
#include "upgrader/records.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  upgrade_with_file(adventure::TEXT_FILE, {data, size});
  return 0;
}
