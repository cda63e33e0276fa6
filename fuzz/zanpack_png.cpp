// zanpack's reading of a picture: the input's first byte picks the mode
// (its index among the six, the byte modulo 6) and whether the chunks' CRCs
// are first made right (an even quotient), so that the fuzzer reaches past
// the CRC check into the decoding; the rest is the PNG, read as zanpack
// reads every picture of a folder.  Beyond no crash, leak or stray read: a picture
// taken is of the mode's tile size, every pixel one of the mode's colours,
// and written again as the indexed PNG an export makes, it reads back to the
// same pixels.  Nothing is written to any file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixer/graphics_images.h"
#include "fuzz_support.h"
#include "platform/picture/png_chunks.h"

namespace {

// Every whole chunk after the signature given the CRC of its type and data.
void make_crcs_right(std::vector<uint8_t>& png) {
  size_t at = 8;
  while (at + png::Chunk::frame_size <= png.size()) {
    const uint32_t length = (static_cast<uint32_t>(png[at]) << 24) | (static_cast<uint32_t>(png[at + 1]) << 16) |
                            (static_cast<uint32_t>(png[at + 2]) << 8) | png[at + 3];
    if (length > png.size() - at - png::Chunk::frame_size) return;
    const uint32_t crc = png::crc32(std::span<const uint8_t>(png).subspan(at + png::Chunk::type, 4 + length));
    const size_t crc_at = at + png::Chunk::data + length;
    for (int i = 0; i < 4; ++i) png[crc_at + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at = crc_at + 4;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const GraphicsMode& mode = graphics_modes[data[0] % GRAPHICS_MODE_COUNT];
  std::vector<uint8_t> png(data + 1, data + size);
  if ((data[0] / GRAPHICS_MODE_COUNT) % 2 == 0) make_crcs_right(png);
  IndexedImage picture;
  std::string reason;
  if (!read_image_picture(png, mode, picture, reason)) {
    FUZZ_CHECK(!reason.empty());  // a refusal always says why
    return 0;
  }
  const TileGeometry& g = mode.geometry;
  FUZZ_CHECK(picture.width == g.width && picture.height == g.height);
  const std::span<const uint32_t> colours = mode_colours(mode);
  for (uint8_t pixel : picture.pixels) {
    FUZZ_CHECK(pixel < colours.size());
  }
  std::vector<uint8_t> again;
  FUZZ_CHECK(encode_indexed_png(picture, colours, again));
  IndexedImage back;
  FUZZ_CHECK(read_image_picture(again, mode, back, reason) && back == picture);
  return 0;
}
