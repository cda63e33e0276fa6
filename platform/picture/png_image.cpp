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
#include "platform/host/visible_text.h"  // formatted
#include "platform/picture/png_chunks.h"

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

namespace {

// A sound PNG decoded: RGBA, 4 bytes a pixel, and for an indexed picture
// each pixel's index too.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool indexed = false;
  std::vector<uint8_t> index;
  std::vector<uint32_t> palette;
};

bool refuse(std::string* reason, std::string why) {
  if (reason != nullptr) *reason = std::move(why);
  return false;
}

// The codec sees only what png::read_png_parts found sound, written out
// afresh (IHDR, PLTE, tRNS, the image data in one IDAT, IEND): so never an
// empty or cut-short IDAT.  An indexed picture is decoded with a palette of
// its own, entry i (i, 0, 0) and every entry past the file's palette, up to
// 2^depth, (i, 0, 1): each pixel then tells its index, and an index past the
// palette's end is found and refused rather than coloured with whatever the
// codec's buffer held.  Any colour type and depth comes out as 8 bits a
// sample (16-bit samples keep their high byte).
bool decode_sound_png(std::span<const uint8_t> bytes, Decoded& out, std::string* reason) {
  png::PngParts parts;
  std::string why;
  if (!png::read_png_parts(bytes, parts, why)) return refuse(reason, why);
  if (parts.width > static_cast<uint32_t>(PNG_MAX_SIDE) || parts.height > static_cast<uint32_t>(PNG_MAX_SIDE)) {
    return refuse(reason, formatted("%u x %u pixels, larger than %d in a direction", parts.width, parts.height,
                                    PNG_MAX_SIDE));
  }
  Decoded decoded;
  decoded.indexed = parts.colour_type == png::COLOUR_INDEXED;
  if (decoded.indexed) {
    decoded.palette = parts.palette;
    const size_t entries = size_t{1} << parts.bit_depth;
    std::vector<uint32_t> probe(entries);
    for (size_t i = 0; i < entries; ++i) {
      probe[i] = (static_cast<uint32_t>(i) << 16) | (i < parts.palette.size() ? 0u : 1u);
    }
    parts.palette = probe;
  }
  const std::vector<uint8_t> stream = png::write_png_parts(parts);
  if (stream.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return refuse(reason, "too large");
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(stream.data(), static_cast<int>(stream.size()), &width, &height, &channels, 4);
  if (pixels == nullptr) return refuse(reason, "the image data cannot be decoded");
  decoded.width = width;
  decoded.height = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  decoded.rgba.assign(pixels, pixels + count * 4);
  stbi_image_free(pixels);
  if (decoded.indexed) {
    decoded.index.resize(count);
    for (size_t i = 0; i < count; ++i) {
      uint8_t* p = &decoded.rgba[4 * i];
      if (p[2] != 0) {
        return refuse(reason, formatted("pixel (%zu, %zu) has palette index %u, past the end of its palette "
                                        "of %zu entries",
                                        i % static_cast<size_t>(width), i / static_cast<size_t>(width), p[0],
                                        decoded.palette.size()));
      }
      const uint32_t colour = decoded.palette[p[0]];
      decoded.index[i] = p[0];
      p[0] = static_cast<uint8_t>(colour >> 16);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour);
    }
  }
  out = std::move(decoded);
  return true;
}

// "pixel (X, Y) WHAT" and how many more pixels have the same fault.
std::string first_and_more(size_t first, size_t more, int width, const std::string& what) {
  std::string text = formatted("pixel (%zu, %zu) %s", first % static_cast<size_t>(width),
                               first / static_cast<size_t>(width), what.c_str());
  if (more > 0) text += formatted(" (and %zu more such pixel%s)", more, more == 1 ? "" : "s");
  return text;
}

}  // namespace

bool decode_png(std::span<const uint8_t> bytes, RgbImage& image, std::string* reason) {
  Decoded decoded;
  if (!decode_sound_png(bytes, decoded, reason)) return false;
  RgbImage rgb(decoded.width, decoded.height);
  for (size_t i = 0; i < rgb.rgb.size() / 3; ++i) {
    std::copy_n(&decoded.rgba[4 * i], 3, &rgb.rgb[3 * i]);
  }
  image = std::move(rgb);
  return true;
}

bool decode_png_in_colours(std::span<const uint8_t> bytes, std::span<const uint32_t> colours, IndexedImage& image,
                           std::string& reason) {
  Decoded decoded;
  if (!decode_sound_png(bytes, decoded, &reason)) return false;
  const size_t count = decoded.rgba.size() / 4;
  // Not fully opaque: no colour of the mode.
  size_t first = count, more = 0;
  for (size_t i = 0; i < count; ++i) {
    if (decoded.rgba[4 * i + 3] == 0xFF) continue;
    if (first == count) {
      first = i;
    } else {
      ++more;
    }
  }
  if (first < count) {
    reason = first_and_more(first, more, decoded.width, "is not fully opaque");
    return false;
  }
  IndexedImage out(decoded.width, decoded.height);
  const bool by_index = decoded.indexed && decoded.palette.size() <= colours.size() &&
                        std::equal(decoded.palette.begin(), decoded.palette.end(), colours.begin());
  if (by_index) {
    out.pixels = decoded.index;
    image = std::move(out);
    return true;
  }
  uint32_t first_colour = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &decoded.rgba[4 * i];
    const uint32_t colour = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    const auto found = std::find(colours.begin(), colours.end(), colour);
    if (found != colours.end()) {
      out.pixels[i] = static_cast<uint8_t>(found - colours.begin());
    } else if (first == count) {
      first = i;
      first_colour = colour;
    } else {
      ++more;
    }
  }
  if (first < count) {
    reason = first_and_more(first, more, decoded.width,
                            formatted("is #%06X, a colour the mode lacks", static_cast<unsigned>(first_colour)));
    return false;
  }
  image = std::move(out);
  return true;
}

bool encode_indexed_png(const IndexedImage& image, std::span<const uint32_t> palette, std::vector<uint8_t>& out) {
  if (image.width <= 0 || image.height <= 0 || image.width > PNG_MAX_SIDE || image.height > PNG_MAX_SIDE ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
      palette.empty() || palette.size() > 256) {
    return false;
  }
  for (uint8_t index : image.pixels) {
    if (index >= palette.size()) return false;
  }
  uint8_t depth = 1;
  while ((size_t{1} << depth) < palette.size()) depth = static_cast<uint8_t>(depth * 2);
  // Each row: filter type 0 (none), then the indexes packed from the most
  // significant bit down, the last byte padded with zero bits.
  const size_t row_bytes = (static_cast<size_t>(image.width) * depth + 7) / 8;
  std::vector<uint8_t> rows((row_bytes + 1) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = &rows[static_cast<size_t>(y) * (row_bytes + 1) + 1];
    for (int x = 0; x < image.width; ++x) {
      const size_t bit = static_cast<size_t>(x) * depth;
      row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (image.pixel(x, y) << (8 - depth - bit % 8)));
    }
  }
  if (rows.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  int compressed_size = 0;
  unsigned char* compressed = stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressed_size, 8);
  if (compressed == nullptr) return false;
  png::PngParts parts;
  parts.width = static_cast<uint32_t>(image.width);
  parts.height = static_cast<uint32_t>(image.height);
  parts.bit_depth = depth;
  parts.colour_type = png::COLOUR_INDEXED;
  parts.palette.assign(palette.begin(), palette.end());
  parts.image_data.assign(compressed, compressed + compressed_size);
  STBIW_FREE(compressed);
  out = png::write_png_parts(parts);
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

// Writes PNG bytes as the file path (see write_png); encoded false: the
// picture could not be encoded.
bool write_png_file(const char* path, bool encoded, std::span<const uint8_t> bytes, std::string* reason) {
  const auto failed = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (!absent_or_png(path)) return failed("there is a file of that name that is not a PNG picture");
  if (!encoded) return failed("the picture cannot be encoded");
  ReplacementFile file;
  if (!file.create(std::string(path) + TEMP_SUFFIX, path) || !file.write(bytes) || !file.commit()) {
    return failed(std::strerror(file.error()));
  }
  return true;
}

}  // namespace

bool write_png(const char* path, const RgbImage& image, std::string* reason) {
  std::vector<uint8_t> bytes;
  const bool encoded = encode_png(image, bytes);
  return write_png_file(path, encoded, bytes, reason);
}

bool write_indexed_png(const char* path, const IndexedImage& image, std::span<const uint32_t> palette,
                       std::string* reason) {
  std::vector<uint8_t> bytes;
  const bool encoded = encode_indexed_png(image, palette, bytes);
  return write_png_file(path, encoded, bytes, reason);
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
