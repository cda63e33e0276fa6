/*
 * Turns real-mode segment and offset pairs into indexes of one static 32 KiB array, and reads,
 * writes, fills or copies through them. Fills and copies run as one block when the whole run lies
 * in the window, else byte by byte with the offset wrapping at 64 KiB. Code here that alters the
 * array holds a ScreenChange while it does so.
 */
#include "platform/machine/video_memory.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/machine/screen_watch.h"

namespace {

constexpr uint32_t WINDOW_START = static_cast<uint32_t>(VIDEO_SEGMENT) << 4;

std::array<uint8_t, VIDEO_MEMORY_SIZE>& memory() {
  static std::array<uint8_t, VIDEO_MEMORY_SIZE> bytes{};
  return bytes;
}

// Index into the window for a real-mode address, or VIDEO_MEMORY_SIZE when
// the address lies outside it.
size_t window_index(uint16_t segment, uint16_t offset) {
  uint32_t linear = (static_cast<uint32_t>(segment) << 4) + offset;
  // Different pairs can name the same byte: B800:0000 and B000:8000 both give B8000h, index 0.
  if (linear < WINDOW_START || linear - WINDOW_START >= VIDEO_MEMORY_SIZE) return VIDEO_MEMORY_SIZE;
  return linear - WINDOW_START;
}

}  // namespace

uint8_t video_read(uint16_t segment, uint16_t offset) {
  size_t i = window_index(segment, offset);
  return i < VIDEO_MEMORY_SIZE ? memory()[i] : 0;
}

void video_write(uint16_t segment, uint16_t offset, uint8_t value) {
  size_t i = window_index(segment, offset);
  if (i >= VIDEO_MEMORY_SIZE) return;
  ScreenChange change;
  memory()[i] = value;
}

namespace {

// Index of the first of count bytes when all of them lie inside the window
// without the offset wrapping round, else VIDEO_MEMORY_SIZE.
size_t block_index(uint16_t segment, uint16_t offset, uint16_t count) {
  // With no wrap the addresses ascend, so checking the first and last byte covers the run; offset
  // FFFFh with count 2 would wrap and is turned down.
  if (count == 0 || static_cast<uint32_t>(offset) + count > 0x10000) return VIDEO_MEMORY_SIZE;
  size_t first = window_index(segment, offset);
  size_t last = window_index(segment, static_cast<uint16_t>(offset + count - 1));
  return first < VIDEO_MEMORY_SIZE && last < VIDEO_MEMORY_SIZE ? first : VIDEO_MEMORY_SIZE;
}

}  // namespace

void video_fill(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
  ScreenChange change;
  size_t i = block_index(segment, offset, count);
  if (i < VIDEO_MEMORY_SIZE) {
    std::fill_n(memory().begin() + static_cast<ptrdiff_t>(i), count, value);
    return;
  }
  for (uint16_t n = 0; n < count; ++n) video_write(segment, static_cast<uint16_t>(offset + n), value);
}

void video_copy(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
  ScreenChange change;
  size_t t = block_index(segment, to, count);
  size_t f = block_index(segment, from, count);
  // Overlapping runs must go byte by byte: with to = from + 1 the ascending loop spreads the first
  // byte over the whole run, which a block copy does not promise.
  if (t < VIDEO_MEMORY_SIZE && f < VIDEO_MEMORY_SIZE && (t + count <= f || f + count <= t)) {
    std::copy_n(memory().begin() + static_cast<ptrdiff_t>(f), count, memory().begin() + static_cast<ptrdiff_t>(t));
    return;
  }
  for (uint16_t n = 0; n < count; ++n) {
    video_write(segment, static_cast<uint16_t>(to + n), video_read(segment, static_cast<uint16_t>(from + n)));
  }
}

std::span<uint8_t, VIDEO_MEMORY_SIZE> video_memory() { return memory(); }
