// The PNG container: a file's chunks walked and checked before any codec
// sees them, and chunks written with their lengths and CRCs.
//
// A PNG file is the 8-byte signature, then chunks: a 4-byte big-endian
// length, a 4-byte type, the data, and the CRC-32 of type and data.  IHDR
// comes first (13 bytes: width, height, bit depth, colour type, compression,
// filter, interlace), PLTE before the image data of an indexed picture, then
// one or more IDAT chunks holding one zlib stream, and IEND last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace png {

inline constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk's frame around its data: length, type, data, CRC.
namespace Chunk {
constexpr size_t length = 0;
constexpr size_t type = 4;
constexpr size_t data = 8;
constexpr size_t frame_size = 12;  // length, type and CRC
}  // namespace Chunk

// IHDR's fields.
namespace Ihdr {
constexpr size_t width = 0;
constexpr size_t height = 4;
constexpr size_t bit_depth = 8;
constexpr size_t colour_type = 9;
constexpr size_t compression = 10;
constexpr size_t filter = 11;
constexpr size_t interlace = 12;
constexpr size_t size = 13;
}  // namespace Ihdr

constexpr uint8_t COLOUR_GREY = 0;
constexpr uint8_t COLOUR_RGB = 2;
constexpr uint8_t COLOUR_INDEXED = 3;
constexpr uint8_t COLOUR_GREY_ALPHA = 4;
constexpr uint8_t COLOUR_RGBA = 6;

// The CRC-32 of PNG (and zlib's crc32): reflected polynomial EDB88320h,
// started at and ended with all bits inverted.  `crc` carries on from the
// CRC of bytes before these.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

// Appends one chunk: its length, the four letters of its type, the data
// and their CRC.
void append_chunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data);

// What a sound PNG file holds, as far as decoding it goes.
struct PngParts {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bit_depth = 0;
  uint8_t colour_type = 0;
  uint8_t interlace = 0;
  std::vector<uint32_t> palette;      // PLTE, 0xRRGGBB per entry
  std::vector<uint8_t> transparency;  // tRNS as it stands
  std::vector<uint8_t> image_data;    // every IDAT's data, in order: one zlib stream
};

// Walks a PNG file's chunks: the signature, IHDR first and sound (a known
// colour type and depth, compression and filter 0, interlace 0 or 1, sides
// of at least 1), every chunk within the file and with its CRC right, no
// unknown critical chunk, a PLTE of 1 to 2^depth entries before the image
// data where the colour type needs one, a tRNS that fits the colour type,
// image data that is not empty, and IEND.  False, with why in reason, for
// anything else.
bool read_png_parts(std::span<const uint8_t> bytes, PngParts& parts, std::string& reason);

// A PNG file of the parts alone: IHDR, PLTE where there is a palette, tRNS
// where there is one, the image data in one IDAT, IEND.
std::vector<uint8_t> write_png_parts(const PngParts& parts);

}  // namespace png
