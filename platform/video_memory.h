// Video memory: the 32 KiB at segment B800h that BIOS mode 9 shows.
//
// It is held in memory.  Every access goes through the (segment, offset)
// accessors below; an address outside the 32 KiB window is ignored on write
// and reads 0, so no memory outside the buffer is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr uint16_t VIDEO_SEGMENT = 0xB800;
constexpr size_t VIDEO_MEMORY_SIZE = 0x8000;

uint8_t video_read(uint16_t segment, uint16_t offset);
void video_write(uint16_t segment, uint16_t offset, uint8_t value);

// The whole window, for screenshots, block moves and tests.
std::span<uint8_t, VIDEO_MEMORY_SIZE> video_memory();
