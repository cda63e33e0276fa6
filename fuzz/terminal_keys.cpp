// Terminal key decoding (KeyDecoder).  The input's first byte picks the key
// map (modulo 3: the xterm sequences, those of terminfo's vt100 and linux
// over them), UTF-8 or not (the next factor of 2) and whether a byte FFh
// stands for a pause of the terminal (expire(), the next factor of 2); the
// rest is what the terminal sends.  Checked: after the last pause nothing is
// held back, and no byte gives more than the two codes of an extended key.
#include <deque>
#include <vector>

#include "fuzz_support.h"
#include "platform/terminal/terminal_keyboard.h"

namespace {

std::vector<KeyMap> key_maps;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  key_maps = {xterm_key_map(), terminal_keys("vt100").keys, terminal_keys("linux").keys};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const bool unicode = flags / 3 % 2 == 1;
  const bool pauses = flags / 6 % 2 == 1;
  KeyDecoder decoder(key_maps[flags % 3], unicode);
  size_t fed = 0;
  size_t codes = 0;
  uint8_t code = 0;
  for (size_t i = 1; i < size; ++i) {
    if (pauses && data[i] == 0xFF) {
      decoder.expire();
      FUZZ_CHECK(!decoder.holding());
    } else {
      decoder.feed(data[i]);
      ++fed;
    }
    while (decoder.next(code)) ++codes;
    FUZZ_CHECK(codes <= 2 * fed);
  }
  decoder.expire();
  FUZZ_CHECK(!decoder.holding());
  while (decoder.next(code)) ++codes;
  FUZZ_CHECK(codes <= 2 * fed);
  FUZZ_CHECK(!decoder.has_code());
  return 0;
}
