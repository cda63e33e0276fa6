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

// The largest picture read_png accepts, in each direction.
constexpr int PNG_MAX_SIDE = 16384;

// Encodes a picture as PNG bytes; false if it cannot be encoded.
bool encode_png(const RgbImage& image, std::vector<uint8_t>& out);
// Decodes PNG bytes of any colour type into RGB; false (and image left
// as it was) for bytes that are not a PNG or a picture larger than
// PNG_MAX_SIDE.
bool decode_png(std::span<const uint8_t> bytes, RgbImage& image);

// Writes a picture as a PNG file: a complete new file replaces the old one
// only once it is safely written.  An existing file that is not a PNG is
// never replaced (it may be one of an adventure's files, named by mistake).
// False on any failure, and then, with reason given, why ("Permission
// denied", "is not a PNG file").
bool write_png(const char* path, const RgbImage& image, std::string* reason = nullptr);
// Reads a PNG file; false if it cannot be read or decoded.
bool read_png(const char* path, RgbImage& image);
