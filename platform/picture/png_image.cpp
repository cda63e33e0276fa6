// PNG through Debian's stb image headers, the same codec on every system,
// so that a picture decodes to the same pixels everywhere.  Their
// implementation is compiled here once, PNG alone.
#include "platform/picture/png_image.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "platform/host/files.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

constexpr const char* TEMP_SUFFIX = ".zan-new";

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool encode_png(const RgbImage& image, std::vector<uint8_t>& out) {
  if (image.width <= 0 || image.height <= 0 || image.width > PNG_MAX_SIDE || image.height > PNG_MAX_SIDE ||
      image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
    return false;
  }
  std::vector<uint8_t> bytes;
  if (stbi_write_png_to_func(append, &bytes, image.width, image.height, 3, image.rgb.data(), image.width * 3) == 0) {
    return false;
  }
  out = std::move(bytes);
  return true;
}

// Any colour type and depth comes out as 8-bit RGB: alpha is dropped and
// 16-bit samples keep their high byte.
bool decode_png(std::span<const uint8_t> bytes, RgbImage& image) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // The size first, so that a huge picture is turned down before anything
  // is allocated for it.
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) return false;
  if (width <= 0 || height <= 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE) return false;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 3);
  if (pixels == nullptr) return false;
  RgbImage decoded(width, height);
  std::copy(pixels, pixels + decoded.rgb.size(), decoded.rgb.begin());
  stbi_image_free(pixels);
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

bool write_png(const char* path, const RgbImage& image, std::string* reason) {
  const auto failed = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (!absent_or_png(path)) return failed("there is a file of that name that is not a PNG picture");
  std::vector<uint8_t> bytes;
  if (!encode_png(image, bytes)) return failed("the picture cannot be encoded");
  ReplacementFile file;
  if (!file.create(std::string(path) + TEMP_SUFFIX, path) || !file.write(bytes) || !file.commit()) {
    return failed(std::strerror(file.error()));
  }
  return true;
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
