// PNG decoding guarded against what the codec mishandles, indexed PNGs
// written around the zlib compressor, and pictures read in a mode's colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"
#include "platform/machine/video_modes.h"
#include "platform/picture/png_chunks.h"
#include "platform/picture/png_image.h"

namespace {

std::string regression(const char* name) {
  return std::string(ZAN_SOURCE_DIR) + "/fuzz/regressions/png_decode/" + name;
}

// 0xRRGGBB of the first colours of a mode's palette, as the tests need them.
std::vector<uint32_t> colours_of(const Palette& palette, int colours) {
  return std::vector<uint32_t>(palette.begin(), palette.begin() + colours);
}

TEST(Png, APaletteIndexPastThePalettesEndIsRefused) {
  // 4 x 1 at 2 bits, a palette of 2 entries, the row 1B: indexes 0 1 2 3.
  const e2e::Bytes bytes = e2e::read_file(regression("palette-index-past-end.png"));
  ASSERT_EQ(bytes.size(), 85u);
  RgbImage image(1, 1);
  std::string reason;
  EXPECT_FALSE(decode_png(bytes, image, &reason));
  EXPECT_EQ(reason, "pixel (2, 0) has palette index 2, past the end of its palette of 2 entries");
  EXPECT_EQ(image, RgbImage(1, 1));
  IndexedImage indexed;
  EXPECT_FALSE(decode_png_in_colours(bytes, colours_of(FOUR_COLOURS, 4), indexed, reason));
  EXPECT_EQ(reason, "pixel (2, 0) has palette index 2, past the end of its palette of 2 entries");
  EXPECT_FALSE(read_png(regression("palette-index-past-end.png").c_str(), image));
}

TEST(Png, AnEmptyImageDataChunkCutShortIsRefusedBeforeTheCodec) {
  const e2e::Bytes bytes = e2e::read_file(regression("empty-idat-cut-short.png"));
  ASSERT_EQ(bytes.size(), 41u);
  RgbImage image;
  std::string reason;
  EXPECT_FALSE(decode_png(bytes, image, &reason));
  EXPECT_EQ(reason, "cut short: a chunk's frame runs past the end of the file");
  EXPECT_FALSE(read_png(regression("empty-idat-cut-short.png").c_str(), image));
}

TEST(Png, AnEmptyImageDataChunkInASoundFileDecodes) {
  // 4 x 1 grey at 2 bits: an IDAT of length 0, then one with the row 1B.
  const e2e::Bytes bytes = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x96, 0xe7, 0x48,
      0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x35, 0xaf, 0x06, 0x1e, 0x00, 0x00, 0x00,
      0x0a, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x90, 0x06, 0x00, 0x00, 0x1d, 0x00, 0x1c, 0x8e,
      0xf4, 0xf5, 0x21, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  RgbImage image;
  ASSERT_TRUE(decode_png(bytes, image));
  ASSERT_EQ(image.width, 4);
  EXPECT_EQ(image.pixel(0, 0), 0x000000u);
  EXPECT_EQ(image.pixel(1, 0), 0x555555u);
  EXPECT_EQ(image.pixel(2, 0), 0xAAAAAAu);
  EXPECT_EQ(image.pixel(3, 0), 0xFFFFFFu);
  // Without its IEND, cut short; with a CRC changed, damaged.
  std::string reason;
  EXPECT_FALSE(decode_png(std::span<const uint8_t>(bytes).first(bytes.size() - 12), image, &reason));
  EXPECT_EQ(reason, "cut short: no IEND after the image data");
  e2e::Bytes damaged = bytes;
  damaged[0x2C] ^= 1;  // the empty IDAT's CRC
  EXPECT_FALSE(decode_png(damaged, image, &reason));
  EXPECT_EQ(reason, "chunk IDAT has a wrong CRC (the file is damaged)");
}

TEST(Png, ChunksAreRefusedWithTheirReason) {
  struct Case {
    e2e::Bytes bytes;
    const char* reason;
  };
  const e2e::Bytes signature = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a};
  auto with = [&](std::initializer_list<uint8_t> rest) {
    e2e::Bytes b = signature;
    b.insert(b.end(), rest);
    return b;
  };
  const Case cases[] = {
      {e2e::bytes_of("GIF89a"), "not a PNG picture (no PNG signature)"},
      {signature, "cut short: no IHDR"},
      // IEND first.
      {with({0, 0, 0, 0, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82}), "the first chunk is IEND, not IHDR"},
      // An IHDR that says its data runs far past the end.
      {with({0x7f, 0, 0, 0, 0x49, 0x48, 0x44, 0x52, 0, 0, 0, 0}), "cut short: chunk IHDR runs past the end of the file"},
      // IHDR 3 x 2, indexed at 16 bits.
      {with({0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x10,
             0x03, 0x00, 0x00, 0x00, 0xfa, 0x3a, 0x4a, 0x6b}),
       "IHDR gives colour type 3 at 16 bits, which PNG does not have"},
  };
  for (const Case& c : cases) {
    RgbImage image;
    std::string reason;
    EXPECT_FALSE(decode_png(c.bytes, image, &reason)) << c.reason;
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(Png, Crc32IsPngs) {
  EXPECT_EQ(png::crc32(e2e::bytes_of("123456789")), 0xCBF43926u);
  EXPECT_EQ(png::crc32(e2e::bytes_of("IEND")), 0xAE426082u);
  // Carried on from the bytes before.
  EXPECT_EQ(png::crc32(e2e::bytes_of("6789"), png::crc32(e2e::bytes_of("12345"))), 0xCBF43926u);
}

// IHDR and PLTE of an indexed PNG of 3 x 2 pixels, as the format has them.
TEST(Png, IndexedPngsHaveTheFewestBitsAndThePaletteGiven) {
  IndexedImage image(3, 2);
  for (int i = 0; i < 6; ++i) image.pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 2);
  struct Case {
    int colours;
    e2e::Bytes ihdr;  // the whole chunk, CRC included
  };
  const Case cases[] = {
      {2, {0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x01,
           0x03, 0x00, 0x00, 0x00, 0xa7, 0xba, 0xf4, 0x59}},
      {4, {0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x02,
           0x03, 0x00, 0x00, 0x00, 0xe0, 0x1a, 0x8e, 0x89}},
      {16, {0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x04,
            0x03, 0x00, 0x00, 0x00, 0x6f, 0x5a, 0x7b, 0x29}},
      {256, {0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08,
             0x03, 0x00, 0x00, 0x00, 0xaa, 0xaa, 0x96, 0x28}},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> palette = colours_of(TWO_FIFTY_SIX_COLOURS, c.colours);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encode_indexed_png(image, palette, bytes));
    const e2e::Bytes start(bytes.begin(), bytes.begin() + 8);
    EXPECT_EQ(start, (e2e::Bytes{0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a}));
    const e2e::Bytes ihdr(bytes.begin() + 8, bytes.begin() + 8 + 25);
    EXPECT_EQ(ihdr, c.ihdr) << c.colours << " colours";
    // PLTE next: 3 bytes an entry; IEND last.
    const e2e::Bytes plte_head(bytes.begin() + 33, bytes.begin() + 41);
    const uint32_t length = static_cast<uint32_t>(c.colours * 3);
    EXPECT_EQ(plte_head, (e2e::Bytes{static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                     static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x50, 0x4c,
                                     0x54, 0x45}));
    const e2e::Bytes end(bytes.end() - 12, bytes.end());
    EXPECT_EQ(end, (e2e::Bytes{0, 0, 0, 0, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82}));
  }
  // The four colours of CGA's mode 4 as a PLTE, CRC included.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encode_indexed_png(image, colours_of(FOUR_COLOURS, 4), bytes));
  const e2e::Bytes plte(bytes.begin() + 33, bytes.begin() + 33 + 24);
  EXPECT_EQ(plte, (e2e::Bytes{0x00, 0x00, 0x00, 0x0c, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x00, 0x00, 0x55, 0xff, 0xff,
                              0xff, 0x55, 0xff, 0xff, 0xff, 0xff, 0x73, 0xdd, 0xb4, 0xed}));
  // An index the palette lacks cannot be written.
  image.pixels[5] = 4;
  EXPECT_FALSE(encode_indexed_png(image, colours_of(FOUR_COLOURS, 4), bytes));
}

TEST(Png, PicturesAreReadInAModesColours) {
  const std::vector<uint32_t> vga = colours_of(TWO_FIFTY_SIX_COLOURS, 256);
  // Index 16 is black too, and white comes again at 31: an indexed PNG in the
  // mode's palette keeps its indexes.
  ASSERT_EQ(vga[16], 0x000000u);
  ASSERT_EQ(vga[31], 0xFFFFFFu);
  IndexedImage image(4, 1);
  image.pixels = {16, 0, 31, 200};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encode_indexed_png(image, vga, bytes));
  IndexedImage back;
  std::string reason;
  ASSERT_TRUE(decode_png_in_colours(bytes, vga, back, reason)) << reason;
  EXPECT_EQ(back, image);

  // A palette that is the start of the mode's, as an editor may save it, is
  // read by index too.
  IndexedImage short_palette(2, 1);
  short_palette.pixels = {16, 1};
  ASSERT_TRUE(encode_indexed_png(short_palette, std::vector<uint32_t>(vga.begin(), vga.begin() + 17), bytes));
  ASSERT_TRUE(decode_png_in_colours(bytes, vga, back, reason)) << reason;
  EXPECT_EQ(back, short_palette);

  // RGB read by colour: a colour the mode has twice is its first index.
  RgbImage rgb(4, 1);
  for (int x = 0; x < 4; ++x) rgb.set_pixel(x, 0, vga[image.pixels[static_cast<size_t>(x)]]);
  ASSERT_TRUE(encode_png(rgb, bytes));
  ASSERT_TRUE(decode_png_in_colours(bytes, vga, back, reason)) << reason;
  EXPECT_EQ(back.pixels, (std::vector<uint8_t>{0, 0, 15, 200}));

  // Colours the mode lacks: the first named, the others counted.
  const std::vector<uint32_t> cga = colours_of(FOUR_COLOURS, 4);
  rgb.set_pixel(0, 0, 0x55FFFF);
  rgb.set_pixel(1, 0, 0x123456);
  rgb.set_pixel(2, 0, 0xFFFFFF);
  rgb.set_pixel(3, 0, 0xAAAAAA);
  ASSERT_TRUE(encode_png(rgb, bytes));
  EXPECT_FALSE(decode_png_in_colours(bytes, cga, back, reason));
  EXPECT_EQ(reason, "pixel (1, 0) is #123456, a colour the mode lacks (and 1 more such pixel)");
  // In another palette, by colour: the same four of CGA in another order.
  IndexedImage other(4, 1);
  other.pixels = {0, 1, 2, 3};
  ASSERT_TRUE(encode_indexed_png(other, std::vector<uint32_t>{0xFFFFFF, 0xFF55FF, 0x55FFFF, 0x000000}, bytes));
  ASSERT_TRUE(decode_png_in_colours(bytes, cga, back, reason)) << reason;
  EXPECT_EQ(back.pixels, (std::vector<uint8_t>{3, 2, 1, 0}));

  // 2 x 1 indexed, entry 1 transparent by tRNS.
  const e2e::Bytes transparent = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0xce, 0xec, 0xed,
      0xc9, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xa5,
      0xd9, 0x9f, 0xdd, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x00, 0xe5, 0xb7, 0x30,
      0x4a, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x70, 0x00, 0x00, 0x00,
      0x42, 0x00, 0x41, 0x29, 0x37, 0xf4, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
      0x42, 0x60, 0x82};
  EXPECT_FALSE(decode_png_in_colours(transparent, colours_of(TWO_COLOURS, 2), back, reason));
  EXPECT_EQ(reason, "pixel (1, 0) is not fully opaque");
  EXPECT_FALSE(decode_png_in_colours(e2e::bytes_of("not a picture"), cga, back, reason));
  EXPECT_EQ(reason, "not a PNG picture (no PNG signature)");
}

}  // namespace
