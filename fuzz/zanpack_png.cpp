// zanpack's reading of a picture: the input's first byte picks the mode
// (its index among the six), the rest is the PNG, read as zanpack reads
// every picture of a folder.  Beyond no crash, leak or stray read: a picture
// taken is of the mode's tile size, every pixel one of the mode's colours,
// and written again as the indexed PNG an export makes, it reads back to the
// same pixels.  Nothing is written to any file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fixer/graphics_images.h"
#include "platform/machine/software_adapter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const GraphicsMode& mode = graphics_modes[data[0] % GRAPHICS_MODE_COUNT];
  const std::span<const uint8_t> png(data + 1, size - 1);
  IndexedImage picture;
  std::string reason;
  if (!read_image_picture(png, mode, picture, reason)) {
    if (reason.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const TileGeometry& g = mode.geometry;
  if (picture.width != g.width || picture.height != g.height) std::abort();
  const VideoMode& screen = *adapter_mode(mode.mode_number);
  for (uint8_t pixel : picture.pixels) {
    if (pixel >= screen.colours) std::abort();
  }
  std::vector<uint8_t> again;
  if (!encode_indexed_png(picture, std::span<const uint32_t>(screen.palette->data(), static_cast<size_t>(screen.colours)),
                          again)) {
    std::abort();
  }
  IndexedImage back;
  if (!read_image_picture(again, mode, back, reason) || back != picture) std::abort();
  return 0;
}
