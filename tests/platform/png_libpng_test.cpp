// The indexed PNGs this project writes, read back by another decoder:
// libpng (Debian's libpng-dev, linked into the native tests alone).
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/machine/video_modes.h"
#include "platform/picture/png_image.h"

namespace {

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->at + length > reader->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

struct LibpngPicture {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indexes;  // row by row, one byte a pixel
};

// Everything libpng finds, its CRC checks included; false on its error.
bool read_with_libpng(const std::vector<uint8_t>& bytes, LibpngPicture& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{&bytes};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, read_from_memory);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out.width, &out.height, &out.bit_depth, &out.colour_type, nullptr, nullptr, nullptr);
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &entries, &count);
  for (int i = 0; i < count; ++i) {
    out.palette.push_back((static_cast<uint32_t>(entries[i].red) << 16) |
                          (static_cast<uint32_t>(entries[i].green) << 8) | entries[i].blue);
  }
  png_set_packing(png);  // one byte a pixel
  png_read_update_info(png, info);
  out.indexes.assign(static_cast<size_t>(out.width) * out.height, 0);
  std::vector<png_bytep> rows(out.height);
  for (png_uint_32 y = 0; y < out.height; ++y) rows[y] = out.indexes.data() + static_cast<size_t>(y) * out.width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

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
