// The Windows console's key records (decode_console_key).  The input is a
// list of records of 12 bytes each: the kind (a key event when its low bit
// is set), whether the key is down (low bit), the repeat count, the
// virtual-key code and the character (16 bits each, little-endian) and the
// modifier flags (32 bits).  Checked: a record gives nothing or the codes
// of one key (a character, or 0 and a scan code) as many times as it
// repeats, and a release gives at most one character.
#include <deque>

#include "fuzz_support.h"
#include "platform/bytes/bytes.h"
#include "platform/terminal/console_keys.h"

namespace {

constexpr size_t RECORD_SIZE = 12;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  for (size_t at = 0; at + RECORD_SIZE <= size; at += RECORD_SIZE) {
    const std::span<const uint8_t> record = input.subspan(at, RECORD_SIZE);
    ConsoleKeyEvent event;
    event.is_key = (record[0] & 1) != 0;
    event.key_down = (record[1] & 1) != 0;
    event.repeat = bytes::get_u16le(record, 2);
    event.virtual_key = bytes::get_u16le(record, 4);
    event.character = bytes::get_u16le(record, 6);
    event.control_state = bytes::get_u32le(record, 8);
    std::deque<uint8_t> codes;
    decode_console_key(event, codes);
    if (!event.is_key) {
      FUZZ_CHECK(codes.empty());
      continue;
    }
    if (!event.key_down) FUZZ_CHECK(codes.size() <= 1);
    const size_t times = event.key_down && event.repeat > 0 ? event.repeat : 1;
    FUZZ_CHECK(codes.size() % times == 0);
    const size_t one = codes.size() / times;
    FUZZ_CHECK(one <= 2);
    if (one == 2) FUZZ_CHECK(codes[0] == 0);
    for (size_t i = one; i < codes.size(); ++i) FUZZ_CHECK(codes[i] == codes[i - one]);
  }
  return 0;
}
