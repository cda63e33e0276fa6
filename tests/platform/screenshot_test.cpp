/*
 * Checks screen capture and the PNG reading and writing behind it. The PNG tests send pictures
 * through files in a temporary directory, or decode byte arrays, and compare pixels. The screen
 * tests set a mode through the adapter or the BIOS, draw or poke video memory, then take
 * machine_screenshot() and check its size and colours. The machine is shared, so the fixture
 * resets BIOS and adapter before each test, and a mode must be set before anything is drawn in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e.h"
#include "platform/picture/screenshot.h"
#include "screens.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/picture/text_cells.h"
#include "platform/machine/video_memory.h"

namespace {

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_machine();
    standin_bios().reset();
    software_adapter().reset();
  }
  void TearDown() override { uninstall_machine(); }
  // Returns a temporary string, so c_str() on it lasts only to the end of the calling statement.
  std::string path(const char* name) const { return dir.file(name); }
  // New for each test, as the fixture is, so a test that counts directory entries sees only its
  // own files.
  e2e::TempDir dir;
};

RgbImage sample_picture() {
  RgbImage image(7, 3);
  for (int y = 0; y < 3; ++y) {
    // The mask keeps the sum within 24 bits: at (6, 2) it is 0x1522288, stored as 0x522288. The
    // uneven steps make swapped channels or rows show.
    for (int x = 0; x < 7; ++x) image.set_pixel(x, y, static_cast<uint32_t>(x * 0x230517 + y * 0x4001FF) & 0xFFFFFF);
  }
  return image;
}

TEST_F(ScreenshotTest, PngFilesKeepEveryPixel) {
  RgbImage picture = sample_picture();
  ASSERT_TRUE(write_png(path("a.png").c_str(), picture));
  RgbImage back;
  ASSERT_TRUE(read_png(path("a.png").c_str(), back));
  EXPECT_EQ(back, picture);
  // A second write replaces the file whole, leaving nothing beside it.
  picture.set_pixel(0, 0, 0x123456);
  ASSERT_TRUE(write_png(path("a.png").c_str(), picture));
  ASSERT_TRUE(read_png(path("a.png").c_str(), back));
  EXPECT_EQ(back.pixel(0, 0), 0x123456u);
  // The default-constructed iterator is the end, so the distance is the number of entries: a.png
  // alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(ScreenshotTest, BadPngFilesAndPlacesFail) {
  RgbImage untouched = sample_picture();
  RgbImage image = untouched;
  EXPECT_FALSE(read_png(path("missing.png").c_str(), image));
  // The unnamed stream closes at the end of the statement, so the text is on disk before read_png
  // opens it.
  std::ofstream(path("text.png")) << "not a picture at all";
  EXPECT_FALSE(read_png(path("text.png").c_str(), image));
  // A PNG cut short.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encode_png(sample_picture(), bytes));
  EXPECT_FALSE(decode_png(std::span<const uint8_t>(bytes).first(bytes.size() / 2), image));
  // One check covers the three failed reads above: none may alter the caller's picture.
  EXPECT_EQ(image, untouched);
  EXPECT_FALSE(write_png(path("no/such/dir/a.png").c_str(), untouched));
  EXPECT_FALSE(write_png(path("empty.png").c_str(), RgbImage()));
  // Refusing a picture without pixels must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(path("empty.png")));
}

// PNG files written elsewhere, in other colour types and depths, come out as
// 8-bit RGB on every system alike.
TEST_F(ScreenshotTest, PngFilesOfOtherColourTypesDecodeToTheirRgb) {
  // 2 x 2, a palette of 2-bit indexes 0 1 / 2 3.
  const std::vector<uint8_t> palette = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00, 0x0f, 0xd8, 0xe5,
      0xb7, 0x00, 0x00, 0x00, 0x0c, 0x50, 0x4c, 0x54, 0x45, 0x10, 0x20, 0x30, 0xff, 0x00, 0x00, 0x00,
      0xff, 0x00, 0x01, 0x02, 0x03, 0xfe, 0x48, 0x45, 0x4d, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41,
      0x54, 0x78, 0x01, 0x01, 0x04, 0x00, 0xfb, 0xff, 0x00, 0x10, 0x00, 0xb0, 0x00, 0xe4, 0x00, 0xc1,
      0x20, 0xd6, 0x45, 0xaa, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  RgbImage image;
  // The row bytes are 10 and B0, each after a filter byte of 0; their top bits give 0 1 and 2 3.
  ASSERT_TRUE(decode_png(palette, image));
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixel(0, 0), 0x102030u);
  EXPECT_EQ(image.pixel(1, 0), 0xFF0000u);
  EXPECT_EQ(image.pixel(0, 1), 0x00FF00u);
  EXPECT_EQ(image.pixel(1, 1), 0x010203u);
  // 2 x 1, 16-bit RGBA: the high bytes, the alpha dropped.
  const std::vector<uint8_t> rgba16 = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x10, 0x06, 0x00, 0x00, 0x00, 0xa4, 0xb2, 0xa3,
      0xc9, 0x00, 0x00, 0x00, 0x1c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x11, 0x00, 0xee, 0xff,
      0x00, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0x00, 0x00, 0xff, 0xff, 0x00, 0x01, 0x80, 0x7f, 0x12,
      0x34, 0x31, 0x20, 0x05, 0xaf, 0x2d, 0xe1, 0x03, 0xd4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
      0x44, 0xae, 0x42, 0x60, 0x82};
  ASSERT_TRUE(decode_png(rgba16, image));
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 1);
  // Samples 1234 5678 9ABC give 12 56 9A, though this pixel's alpha is 0.
  EXPECT_EQ(image.pixel(0, 0), 0x12569Au);
  EXPECT_EQ(image.pixel(1, 0), 0xFF0080u);
}

TEST_F(ScreenshotTest, AdapterModesShowTheFramebufferInTheirPalette) {
  SoftwareAdapter& adapter = software_adapter();
  adapter.set_video_mode(19);
  adapter.set_colour(40);
  // The last pixel of the last row, which a wrong row length would misplace.
  adapter.set_pixel(319, 199);
  RgbImage shot = machine_screenshot();
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 200);
  EXPECT_EQ(shot.pixel(319, 199), 0xFF0000u);
  EXPECT_EQ(shot.pixel(0, 0), 0u);
  adapter.set_video_mode(4);
  adapter.set_colour(2);
  adapter.set_pixel(1, 2);
  EXPECT_EQ(machine_screenshot().pixel(1, 2), 0xFF55FFu);
  adapter.set_video_mode(18);
  EXPECT_EQ(machine_screenshot().height, 480);
}

TEST_F(ScreenshotTest, ModeNineShowsVideoMemoryInItsBanks) {
  BiosRegs regs;
  regs.set_al(9);
  bios_int10h(regs);
  // Row y starts at (y % 4) * 2000h + (y / 4) * 160, two pixels a byte, the left one in the high
  // nibble. Row 199 is in bank 3: 6000h + 49 * 160 + 159 = 7F3Fh.
  video_memory()[0x2000] = 0x4C;  // pixels (0, 1) and (1, 1)
  video_memory()[0x00A0] = 0x90;  // pixel (0, 4)
  video_memory()[0x7F3F] = 0x0E;  // pixel (319, 199)
  RgbImage shot = machine_screenshot();
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 200);
  EXPECT_EQ(shot.pixel(0, 1), 0xAA0000u);
  EXPECT_EQ(shot.pixel(1, 1), 0xFF5555u);
  EXPECT_EQ(shot.pixel(0, 4), 0x5555FFu);
  EXPECT_EQ(shot.pixel(318, 199), 0u);
  EXPECT_EQ(shot.pixel(319, 199), 0xFFFF55u);
}

TEST_F(ScreenshotTest, TextModesShowTheTextScreenInCells) {
  standin_bios().write_char('A');
  BiosRegs regs;
  regs.set_ah(0x06);
  regs.bx = 0x1E00;  // yellow on blue
  // CX and DX hold the window's corners, row in the high byte and column in the low: row 0, column
  // 1 alone. With AL 0 the scroll blanks it in BH's attribute.
  regs.cx = 0x0001;
  regs.dx = 0x0001;
  bios_int10h(regs);
  RgbImage shot = machine_screenshot();
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 200);
  // The 'A' keeps the attribute 07h: grey on black.
  for (int y = 0; y < TEXT_CELL_HEIGHT; ++y) {
    for (int x = 0; x < TEXT_CELL_WIDTH; ++x) {
      // The high bit is the leftmost pixel: 38h lights columns 2 to 4.
      bool lit = (text_cell_row('A', y) & (0x80 >> x)) != 0;
      ASSERT_EQ(shot.pixel(x, y), lit ? 0xAAAAAAu : 0u) << x << "," << y;
    }
  }
  // Pins the glyph itself, since the loop would also pass with a blank one.
  EXPECT_EQ(text_cell_row('A', 0), 0x38);
  EXPECT_EQ(shot.pixel(8, 0), 0x0000AAu);  // the blanked cell beside it
  EXPECT_EQ(shot.pixel(16, 0), 0u);
}

TEST_F(ScreenshotTest, OtherModesShowABlackScreen) {
  BiosRegs regs;
  regs.set_al(10);
  bios_int10h(regs);
  RgbImage shot = machine_screenshot();
  EXPECT_EQ(shot, RgbImage(320, 200));
}

}  // namespace
