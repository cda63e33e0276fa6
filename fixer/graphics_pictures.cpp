// A PNG read as one of a mode's images (apart from the rest of
// graphics_images.cpp, which draws: this needs no display).
#include <cstdio>

#include "fixer/graphics_images.h"
#include "platform/picture/png_chunks.h"

bool read_image_picture(std::span<const uint8_t> png, const GraphicsMode& mode, IndexedImage& picture,
                        std::string& reason) {
  const std::span<const uint32_t> colours = mode_colours(mode);
  const TileGeometry& g = mode.geometry;
  const auto wrong_size = [&](unsigned long width, unsigned long height) {
    char why[96];
    std::snprintf(why, sizeof why, "is %lu x %lu pixels; the images are %d x %d", width, height, g.width, g.height);
    reason = why;
    return false;
  };
  // The size from the header first, so that a picture far too large is
  // turned down before it is decoded.
  png::PngParts parts;
  if (png::read_png_parts(png, parts, reason) &&
      (parts.width != static_cast<uint32_t>(g.width) || parts.height != static_cast<uint32_t>(g.height))) {
    return wrong_size(parts.width, parts.height);
  }
  IndexedImage read;
  if (!decode_png_in_colours(png, colours, read, reason)) return false;
  if (read.width != g.width || read.height != g.height) {
    return wrong_size(static_cast<unsigned long>(read.width), static_cast<unsigned long>(read.height));
  }
  picture = std::move(read);
  return true;
}
