#include "platform/picture/png_image.h"

#include <png.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/host/files.h"

namespace {

constexpr const char* TEMP_SUFFIX = ".zan-new";

}  // namespace

bool encode_png(const RgbImage& image, std::vector<uint8_t>& out) {
  if (image.width <= 0 || image.height <= 0 || image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  out.resize(size);
  return true;
}

bool decode_png(std::span<const uint8_t> bytes, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    png_image_free(&png);
    return false;
  }
  if (png.width == 0 || png.height == 0 || png.width > PNG_MAX_SIDE || png.height > PNG_MAX_SIDE) {
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  RgbImage decoded(static_cast<int>(png.width), static_cast<int>(png.height));
  if (decoded.rgb.size() != PNG_IMAGE_SIZE(png) ||
      !png_image_finish_read(&png, nullptr, decoded.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  image = std::move(decoded);
  return true;
}

namespace {

// True when path names no file, or a file that starts as a PNG does.
bool absent_or_png(const char* path) {
  static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!file_exists(path)) return true;
  InputFile file;
  uint8_t start[sizeof signature] = {};
  return file.open(path) && file.read(start) == sizeof start &&
         std::equal(std::begin(start), std::end(start), std::begin(signature));
}

}  // namespace

bool write_png(const char* path, const RgbImage& image) {
  if (!absent_or_png(path)) return false;
  std::vector<uint8_t> bytes;
  if (!encode_png(image, bytes)) return false;
  ReplacementFile file;
  if (!file.create(std::string(path) + TEMP_SUFFIX, path)) return false;
  if (!file.write(bytes)) return false;
  return file.commit();
}

bool read_png(const char* path, RgbImage& image) {
  InputFile file;
  if (!file.open(path)) return false;
  int64_t size = file.size();
  if (size <= 0) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (file.read(bytes) != bytes.size() || file.failed()) return false;
  file.close();
  return decode_png(bytes, image);
}
