// zantext import's reading of a text, over arbitrary bytes: the first byte
// is the XOR byte, the second chooses the form (as the text has it, 4 or 16
// lines), the rest is the text.  A refused text yields no bytes at all and
// says where; an accepted one yields a TEXT.DTA whose layout reads and which,
// exported and imported again, gives the same bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "upgrader/text_transfer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t xor_byte = data[0];
  const size_t forms[] = {0, 4, 16};
  const size_t lines = forms[data[1] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<uint8_t> file = {0xAA};  // whatever was there before
  adventure::ImportRefusal refusal;
  if (!adventure::import_texts(text, xor_byte, lines, file, refusal)) {
    FUZZ_CHECK(file.empty() && refusal.line != 0 && refusal.column != 0 && !refusal.what.empty());
    return 0;
  }
  adventure::StoredTexts stored;
  std::string problem;
  FUZZ_CHECK(adventure::read_stored_texts(file, stored, problem));
  FUZZ_CHECK(lines == 0 || stored.records <= 0 || stored.lines == lines);
  std::string again;
  std::vector<adventure::LineDisagreement> disagreements;
  FUZZ_CHECK(adventure::export_texts(file, again, disagreements, problem));
  std::vector<uint8_t> back;
  FUZZ_CHECK(adventure::import_texts(again, stored.xor_byte.value_or(xor_byte), stored.lines, back, refusal));
  FUZZ_CHECK(back == file);
  return 0;
}
