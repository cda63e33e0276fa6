// The indexed PNGs this project writes, read back by another decoder:
// libpng (Debian's libpng-dev, linked into the native tests alone).
#include <gtest/gtest.h>
#include <png.h>

#include "libpng_reader.h"

#include <vector>

#include "platform/machine/video_modes.h"
#include "platform/picture/png_image.h"

namespace {

TEST(PngLibpng, IndexedPngsOfEveryPaletteSizeReadBackWithLibpng) {
  struct Case {
    const Palette* palette;
    int colours;
    int bit_depth;
  };
  const Case cases[] = {{&TWO_COLOURS, 2, 1}, {&FOUR_COLOURS, 4, 2}, {&SIXTEEN_COLOURS, 16, 4},
                        {&TWO_FIFTY_SIX_COLOURS, 256, 8}};
  for (const Case& c : cases) {
    // Odd widths, so that rows end inside a byte.
    IndexedImage image(13, 7);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) image.set_pixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) % c.colours));
    }
    const std::vector<uint32_t> palette(c.palette->begin(), c.palette->begin() + c.colours);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encode_indexed_png(image, palette, bytes));
    LibpngPicture read;
    ASSERT_TRUE(read_with_libpng(bytes, read)) << c.colours << " colours";
    EXPECT_EQ(read.width, 13u);
    EXPECT_EQ(read.height, 7u);
    EXPECT_EQ(read.bit_depth, c.bit_depth);
    EXPECT_EQ(read.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(read.palette, palette);
    EXPECT_EQ(read.indexes, image.pixels) << c.colours << " colours";
  }
}

}  // namespace
