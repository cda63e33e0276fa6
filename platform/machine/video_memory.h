// Video memory: the 32 KiB at segment B800h that BIOS mode 9 shows.
//
// It is held in memory.  Every access goes through the (segment, offset)
// accessors below; an address outside the 32 KiB window is ignored on write
// and reads 0, so no memory outside the buffer is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/machine/video_modes.h"

constexpr uint16_t VIDEO_SEGMENT = 0xB800;
constexpr size_t VIDEO_MEMORY_SIZE = 0x8000;

// BIOS mode 9 keeps its 320 x 200 pixels in four banks of 2000h bytes: row y
// lies in bank y mod 4 at offset 160 * (y div 4); each byte holds two pixels,
// the even x in the high nibble and the odd x in the low one.
constexpr int TANDY_WIDTH = 320;
constexpr int TANDY_HEIGHT = 200;
constexpr int TANDY_ROW_BYTES = TANDY_WIDTH / 2;
constexpr int TANDY_BANK_SIZE = 0x2000;
static_assert(TANDY_WIDTH == video_mode(TANDY_MODE)->width && TANDY_HEIGHT == video_mode(TANDY_MODE)->height);

// Offset inside B800h of the first byte of row y (0 to 199).
constexpr uint16_t tandy_row_offset(int y) {
  return static_cast<uint16_t>(TANDY_BANK_SIZE * (y % 4) + TANDY_ROW_BYTES * (y / 4));
}

uint8_t video_read(uint16_t segment, uint16_t offset);
void video_write(uint16_t segment, uint16_t offset, uint8_t value);
// count bytes from offset onward take value, as video_write would write them
// one by one.
void video_fill(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value);
// count bytes from `from` onward copied to `to` onward, in ascending order
// (as a block when the two do not overlap), as video_read and video_write
// would copy them one by one.
void video_copy(uint16_t segment, uint16_t to, uint16_t from, uint16_t count);

// The whole window, for screenshots, block moves and tests.  A block move
// makes its change inside a ScreenChange (platform/machine/screen_watch.h).
std::span<uint8_t, VIDEO_MEMORY_SIZE> video_memory();
