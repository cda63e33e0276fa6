// Small helpers over strings, byte buffers and files.
#include <algorithm>
#include <cstdio>

#include "conlib/conlib.h"
#include "platform/bytes/ascii.h"

namespace {

// The kit's one-byte scramble constant: every program that writes or reads
// the adventure texts uses this value.
constexpr uint8_t SCRAMBLE_CONSTANT = 0xD3;

// The byte in upper case, as a signed byte.
int8_t fold_case(uint8_t byte) { return static_cast<int8_t>(ascii::upper(static_cast<char>(byte))); }

}  // namespace

std::string& pad_string(std::string& s, uint16_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

// Scrambles (and, called again with the same count, unscrambles) the first
// count bytes.  A count beyond the buffer is taken as the buffer's size, so
// no byte outside it is ever touched; the XOR byte still comes from count.
int16_t scramble_buffer(std::span<uint8_t> buffer, int16_t count) {
  if (count <= 0) return 0;
  const auto key = static_cast<uint8_t>(SCRAMBLE_CONSTANT - static_cast<uint16_t>(count));
  xor_buffer(buffer.first(std::min(buffer.size(), static_cast<size_t>(count))), key);
  return 0;
}

void xor_buffer(std::span<uint8_t> buffer, uint8_t key) {
  for (uint8_t& byte : buffer) byte = static_cast<uint8_t>(byte ^ key);
}

int16_t wrap_add(int16_t value, int16_t step, int16_t low, int16_t high) {
  const auto sum = static_cast<int16_t>(static_cast<uint16_t>(value) + static_cast<uint16_t>(step));
  if (sum < low) return high;
  if (sum > high) return low;
  return sum;
}

// Copies source to destination byte for byte.  1 when the whole file was
// copied; 0 when a file cannot be opened, a read fails or the copy cannot be
// written completely (a full disk), so a failed copy is never reported as
// done.
int16_t copy_file(const char* source, const char* destination) {
  std::FILE* in = std::fopen(source, "rb");
  if (!in) return 0;
  std::FILE* out = std::fopen(destination, "wb");
  if (!out) {
    std::fclose(in);
    return 0;
  }
  bool ok = true;
  unsigned char chunk[1 << 14];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    if (std::fwrite(chunk, 1, got, out) != got) {
      ok = false;
      break;
    }
  }
  if (std::ferror(in)) ok = false;
  if (std::fclose(out) != 0) ok = false;
  std::fclose(in);
  return ok ? 1 : 0;
}

int16_t compare_nocase(std::span<const uint8_t> a, std::span<const uint8_t> b, int16_t n) {
  const size_t limit = n <= 0 ? 0 : std::min({a.size(), b.size(), static_cast<size_t>(n)});
  for (size_t i = 0; i < limit; ++i) {
    const int8_t x = fold_case(a[i]);
    const int8_t y = fold_case(b[i]);
    if (x != y) return static_cast<int16_t>(x - y);
  }
  return 0;
}
