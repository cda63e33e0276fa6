// A world object file as the upgrade reads it: the input is WORLDO.000 of
// the sample adventure, whose WORLD.IDX counts as many objects in world 0
// as the input holds whole records (at least one), so that most inputs get
// past the check of its length.
#include <algorithm>

#include "platform/bytes/bytes.h"
#include "upgrade_support.h"
#include "upgrader/records.h"

using namespace adventure;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, Bytes> files = sample_adventure();
  const auto objects = static_cast<int16_t>(std::clamp<size_t>(size / ObjectRecord::size, 1, MAX_RECORDS));
  bytes::put_s16le(std::span<uint8_t>(files[WORLD_INDEX_FILE]).subspan(CountHeader::size),
                   WorldIndexRecord::object_count, objects);
  upgrade_with_file(world_object_name(0).c_str(), {data, size}, files);
  return 0;
}
