// RGB pictures and their PNG files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A picture of 8-bit red, green and blue samples, row by row from the top.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3) {}

  // 0xRRGGBB of a pixel inside the picture.
  uint32_t pixel(int x, int y) const {
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return (static_cast<uint32_t>(rgb[at]) << 16) | (static_cast<uint32_t>(rgb[at + 1]) << 8) | rgb[at + 2];
  }
  void set_pixel(int x, int y, uint32_t colour) {
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    rgb[at] = static_cast<uint8_t>(colour >> 16);
    rgb[at + 1] = static_cast<uint8_t>(colour >> 8);
    rgb[at + 2] = static_cast<uint8_t>(colour);
  }
  bool operator==(const RgbImage&) const = default;
};

// A picture of colour indexes, one byte a pixel, row by row from the top.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height indexes

  IndexedImage() = default;
  IndexedImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

  uint8_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  void set_pixel(int x, int y, uint8_t index) {
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = index;
  }
  bool operator==(const IndexedImage&) const = default;
};

// The largest picture read_png accepts, in each direction.
constexpr int PNG_MAX_SIDE = 16384;

// Encodes a picture as PNG bytes; false if it cannot be encoded.
bool encode_png(const RgbImage& image, std::vector<uint8_t>& out);
// Encodes a picture of indexes as an indexed PNG (colour type 3) whose
// palette is `palette` (0xRRGGBB, 1 to 256 entries), at the fewest bits a
// pixel that hold its entries (1, 2, 4 or 8); false if it cannot be encoded
// (an index past the palette's end among them).
bool encode_indexed_png(const IndexedImage& image, std::span<const uint32_t> palette, std::vector<uint8_t>& out);
// Decodes PNG bytes of any colour type into RGB; false (and image left
// as it was, and with reason given, why) for bytes that are not a sound
// PNG (the chunks are checked first, see png_chunks.h), a picture larger
// than PNG_MAX_SIDE, or an indexed picture with a pixel whose index is past
// the end of its palette.
bool decode_png(std::span<const uint8_t> bytes, RgbImage& image, std::string* reason = nullptr);

// Reads PNG bytes as a picture in the colours of `colours` (0xRRGGBB by
// index, a mode's palette): an indexed PNG whose palette is `colours` or the
// start of it is read by index; any other PNG by colour, every pixel's
// colour the index of its first entry in `colours`.  False, with why in
// reason, for bytes decode_png refuses, a pixel that is not fully opaque,
// or (read by colour) a pixel whose colour `colours` lacks; the reason names
// the first such pixel, from the top left row by row, and how many more
// there are.
bool decode_png_in_colours(std::span<const uint8_t> bytes, std::span<const uint32_t> colours, IndexedImage& image,
                           std::string& reason);

// Writes a picture as a PNG file: a complete new file replaces the old one
// only once it is safely written.  An existing file that is not a PNG is
// never replaced (it may be one of an adventure's files, named by mistake).
// False on any failure, and then, with reason given, why ("Permission
// denied", "is not a PNG file").
bool write_png(const char* path, const RgbImage& image, std::string* reason = nullptr);
// The same for an indexed PNG (see encode_indexed_png).
bool write_indexed_png(const char* path, const IndexedImage& image, std::span<const uint32_t> palette,
                       std::string* reason = nullptr);
// Reads a PNG file; false if it cannot be read or decoded.
bool read_png(const char* path, RgbImage& image);
