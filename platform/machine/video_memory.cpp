#include "platform/machine/video_memory.h"

#include <array>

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
  if (i < VIDEO_MEMORY_SIZE) memory()[i] = value;
}

std::span<uint8_t, VIDEO_MEMORY_SIZE> video_memory() { return memory(); }
