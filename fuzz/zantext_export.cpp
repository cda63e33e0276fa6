// zantext export over an arbitrary TEXT.DTA, and the round trip: a file
// whose length fits the format (and whose count is not negative, which
// reads as no record) comes back from its export byte for byte.  The bytes
// are tried as the file itself, and as the lines of a file: the first byte
// chooses 4 or 16 lines a record, the rest fills as many whole records as
// it holds.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "fuzz_support.h"
#include "upgrader/records.h"
#include "upgrader/text_transfer.h"

namespace {

void round_trip(std::span<const uint8_t> file) {
  std::string text;
  std::vector<adventure::LineDisagreement> disagreements;
  std::string problem;
  if (!adventure::export_texts(file, text, disagreements, problem)) {
    FUZZ_CHECK(!problem.empty());
    return;
  }
  if (bytes::get_s32le(file, adventure::CountHeader::count) < 0) return;
  adventure::StoredTexts stored;
  FUZZ_CHECK(adventure::read_stored_texts(file, stored, problem));
  std::vector<uint8_t> back;
  adventure::ImportRefusal refusal;
  FUZZ_CHECK(adventure::import_texts(text, stored.xor_byte.value_or(adventure::kit_text_xor_byte()), stored.lines,
                                     back, refusal));
  FUZZ_CHECK(back.size() == file.size() && std::equal(back.begin(), back.end(), file.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  round_trip({data, size});
  if (size < 1) return 0;
  const size_t record = data[0] % 2 == 0 ? adventure::OldTextRecord::size : adventure::TextRecord::size;
  const size_t count = (size - 1) / record;
  std::vector<uint8_t> file(adventure::CountHeader::size);
  bytes::put_s32le(file, adventure::CountHeader::count, static_cast<int32_t>(count));
  file.insert(file.end(), data + 1, data + 1 + count * record);
  round_trip(file);
  return 0;
}
