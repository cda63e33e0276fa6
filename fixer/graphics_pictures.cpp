// A PNG read as one of a mode's images (apart from the rest of
// graphics_images.cpp, which draws: this needs no display).
#include <cstdio>

#include "fixer/graphics_images.h"
#include "platform/machine/software_adapter.h"

bool read_image_picture(std::span<const uint8_t> png, const GraphicsMode& mode, IndexedImage& picture,
                        std::string& reason) {
  const VideoMode& screen = *adapter_mode(mode.mode_number);
  const std::span<const uint32_t> colours(screen.palette->data(), static_cast<size_t>(screen.colours));
  IndexedImage read;
  if (!decode_png_in_colours(png, colours, read, reason)) return false;
  const TileGeometry& g = mode.geometry;
  if (read.width != g.width || read.height != g.height) {
    char why[96];
    std::snprintf(why, sizeof why, "is %d x %d pixels; the images are %d x %d", read.width, read.height, g.width,
                  g.height);
    reason = why;
    return false;
  }
  picture = std::move(read);
  return true;
}
