// PNG files read by a second decoder, libpng (Debian's libpng-dev, built for
// Linux alone): what the project's PNGs hold, found without its own code.
#pragma once

#include <cstdint>
#include <vector>

struct LibpngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB per PLTE entry
  std::vector<uint8_t> indexes;   // an indexed picture's pixels, row by row, one byte each
};

// Everything libpng finds, its CRC checks included; false on its error.
bool read_with_libpng(const std::vector<uint8_t>& bytes, LibpngPicture& out);
