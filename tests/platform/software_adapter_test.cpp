#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/software_adapter.h"
#include "machine.h"
#include "platform/machine/standin_bios.h"

namespace {

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_machine();
    standin_bios().reset();
    software_adapter().reset();
  }
  void TearDown() override { uninstall_machine(); }
  // Bound when the fixture is constructed, which GoogleTest does before SetUp(), so
  // installed_adapter() runs ahead of install_machine().
  SoftwareAdapter& adapter = installed_adapter();

  // The buffer gets exactly image_size() bytes, the least get_image() will fill; with one byte
  // fewer it writes nothing.
  std::vector<uint8_t> get(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    std::vector<uint8_t> image(static_cast<size_t>(adapter.image_size(x1, y1, x2, y2)));
    adapter.get_image(x1, y1, x2, y2, image);
    return image;
  }
  // Every colour of the mode somewhere in a w x h patch at (x, y).
  void draw_pattern(int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        // The i * j term makes each row step differently, so swapped or shifted rows show. In 16
        // colours, i = 2 and j = 1 give 14 + 13 + 2 = 29, which is colour 13.
        adapter.set_colour(static_cast<int16_t>((i * 7 + j * 13 + i * j) % adapter.mode().colours));
        adapter.set_pixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j));
      }
    }
  }
  // Row by row from the top left, so two areas of one size compare pixel for pixel wherever they
  // lie.
  std::vector<int16_t> pixels(int x, int y, int w, int h) {
    std::vector<int16_t> out;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) out.push_back(adapter.get_pixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j)));
    }
    return out;
  }
};

struct ModeRow {
  int16_t mode;
  int16_t across, down, colours;
  int16_t tile_width, tile_height;
  // Four header bytes plus the rows, each plane's row rounded up to whole bytes. Mode 18: 24
  // pixels are 3 bytes, times 4 planes and 35 rows is 420, plus 4 is 424. Mode 13: 12 pixels take
  // 2 bytes, so 2 * 4 * 14 + 4 = 116.
  int32_t tile_image_size;
};

// The modes the graphics fixer uses, with its tiles and their stored sizes.
constexpr ModeRow MODE_TABLE[] = {
    {18, 640, 480, 16, 24, 35, 424}, {19, 320, 200, 256, 12, 14, 172}, {14, 640, 200, 16, 24, 14, 172},
    {13, 320, 200, 16, 12, 14, 116}, {4, 320, 200, 4, 12, 14, 46},     {6, 640, 200, 2, 24, 14, 46},
};

TEST_F(AdapterTest, ModesReportTheirSizeColoursAndImageSizes) {
  for (const ModeRow& row : MODE_TABLE) {
    SCOPED_TRACE(row.mode);
    EXPECT_NE(adapter.set_video_mode(row.mode), 0);
    EXPECT_EQ(standin_bios().mode(), row.mode);
    VideoInfo info;
    adapter.get_video_config(info);
    EXPECT_EQ(info.pixels_across, row.across);
    EXPECT_EQ(info.pixels_down, row.down);
    EXPECT_EQ(info.colours, row.colours);
    EXPECT_EQ(info.mode, row.mode);
    EXPECT_GT(info.text_columns, 0);
    EXPECT_GT(info.bits_per_pixel, 0);
    EXPECT_EQ(1 << info.bits_per_pixel, row.colours);
    EXPECT_EQ(adapter.image_size(0, 0, static_cast<int16_t>(row.tile_width - 1), static_cast<int16_t>(row.tile_height - 1)),
              row.tile_image_size);
    // The same corners swapped: the size must not depend on their order.
    EXPECT_EQ(adapter.image_size(static_cast<int16_t>(row.tile_width - 1), static_cast<int16_t>(row.tile_height - 1), 0, 0),
              row.tile_image_size);
    EXPECT_EQ(get(0, 0, static_cast<int16_t>(row.tile_width - 1), static_cast<int16_t>(row.tile_height - 1)).size(),
              static_cast<size_t>(row.tile_image_size));
  }
}

TEST_F(AdapterTest, MinusOneReturnsToTheModeFoundAtStart) {
  EXPECT_EQ(adapter.mode().number, 3);
  adapter.set_video_mode(18);
  EXPECT_NE(adapter.set_video_mode(-1), 0);
  EXPECT_EQ(adapter.mode().number, 3);
  EXPECT_EQ(standin_bios().mode(), 3);
  VideoInfo info;
  adapter.get_video_config(info);
  EXPECT_EQ(info.mode, 3);
  EXPECT_EQ(info.text_columns, 80);
  EXPECT_EQ(info.text_rows, 25);
}

TEST_F(AdapterTest, AModeItLacksChangesNothing) {
  adapter.set_video_mode(19);
  adapter.set_colour(77);
  adapter.set_pixel(5, 5);
  // 0x113 is 275, whose low byte is 19, the mode already set; comparing only the low byte would
  // accept it. -2 lies next to -1, the one negative number with a meaning here.
  for (int16_t mode : {int16_t{9}, int16_t{5}, int16_t{-2}, int16_t{0x113}}) {
    EXPECT_EQ(adapter.set_video_mode(mode), 0) << mode;
  }
  EXPECT_EQ(adapter.mode().number, 19);
  EXPECT_EQ(standin_bios().mode(), 19);
  EXPECT_EQ(adapter.colour(), 77);
  EXPECT_EQ(adapter.get_pixel(5, 5), 77);
}

TEST_F(AdapterTest, SetModeClearsTheScreenAndColoursAreMaskedToTheMode) {
  struct Case { int16_t mode; int16_t asked; int16_t drawn; };
  // The colour is cut to the mode's bits: 6 & 3 is 2 in mode 4, 3 & 1 is 1 in mode 6, and -1 & 15
  // is 15 in mode 18.
  for (Case c : {Case{4, 6, 2}, Case{6, 3, 1}, Case{13, 0x1F, 15}, Case{19, 0x1FF, 255}, Case{18, -1, 15}}) {
    adapter.set_video_mode(c.mode);
    EXPECT_EQ(adapter.colour(), adapter.mode().colours - 1);
    EXPECT_EQ(adapter.get_pixel(3, 3), 0);
    adapter.set_colour(c.asked);
    adapter.set_pixel(3, 3);
    EXPECT_EQ(adapter.get_pixel(3, 3), c.drawn) << c.mode;
  }
}

TEST_F(AdapterTest, DrawingOutsideTheScreenIsClipped) {
  adapter.set_video_mode(19);
  adapter.set_colour(9);
  for (auto [x, y] : {std::pair<int16_t, int16_t>{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {-32768, 32767}}) {
    adapter.set_pixel(x, y);
    EXPECT_EQ(adapter.get_pixel(x, y), 0);
  }
  // get_pixel() answers 0 off the screen in any case, so only the framebuffer can show that
  // nothing was stored, for instance (320, 0) running on into the next row.
  for (uint8_t p : adapter.framebuffer()) ASSERT_EQ(p, 0);
  // Of columns -10 to 5 and rows 195 to 300, only columns 0 to 5 and rows 195 to 199 are on the
  // screen.
  adapter.rectangle(3, -10, 195, 5, 300);
  EXPECT_EQ(adapter.get_pixel(0, 195), 9);
  EXPECT_EQ(adapter.get_pixel(5, 199), 9);
  EXPECT_EQ(adapter.get_pixel(6, 199), 0);
  EXPECT_EQ(adapter.get_pixel(0, 194), 0);
  // An image read across the edge holds 0 outside; put back across the edge
  // it lands only on the screen.
  std::vector<uint8_t> image = get(315, 195, 324, 204);
  // Screen pixel (0, 0) takes image pixel (5, 5), which was read from (320, 200), just off the
  // screen, and so is 0.
  adapter.put_image(-5, -5, image, 3);
  EXPECT_EQ(adapter.get_pixel(0, 0), 0);
  adapter.clear_screen(0);
  adapter.put_image(315, 195, get(0, 195, 9, 199), 3);
  EXPECT_EQ(pixels(315, 195, 5, 5), pixels(0, 195, 5, 5));
}

TEST_F(AdapterTest, RectangleFramesForTwoAndFillsOtherwise) {
  adapter.set_video_mode(13);
  adapter.set_colour(4);
  adapter.rectangle(2, 20, 8, 10, 5);  // corners in any order
  // Both corners belong to the rectangle: columns 10 to 20 are 11 pixels.
  EXPECT_EQ(pixels(10, 5, 11, 1), std::vector<int16_t>(11, 4));
  EXPECT_EQ(pixels(10, 8, 11, 1), std::vector<int16_t>(11, 4));
  EXPECT_EQ(pixels(10, 6, 3, 1), (std::vector<int16_t>{4, 0, 0}));
  EXPECT_EQ(pixels(18, 7, 3, 1), (std::vector<int16_t>{0, 0, 4}));
  adapter.clear_screen(0);
  adapter.rectangle(3, 10, 5, 20, 8);
  // Starts one column before the rectangle and ends one after it, so the 0 at each end shows the
  // fill stops at its edges.
  EXPECT_EQ(pixels(9, 6, 13, 1), (std::vector<int16_t>{0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0}));
  EXPECT_EQ(adapter.get_pixel(15, 4), 0);
  EXPECT_EQ(adapter.get_pixel(15, 9), 0);
}

TEST_F(AdapterTest, StoredImageLayoutIsPackedRowsOfPlanes) {
  adapter.set_video_mode(4);
  for (int16_t x = 0; x < 3; ++x) {
    adapter.set_colour(static_cast<int16_t>(x + 1));
    adapter.set_pixel(x, 0);
  }
  // Width 3 and height 1 as 16-bit words, low byte first, then two bits a pixel from the top of
  // the byte: 01 10 11 and two unused bits make 0x6C.
  EXPECT_EQ(get(0, 0, 2, 0), (std::vector<uint8_t>{3, 0, 1, 0, 0x6C}));

  adapter.set_video_mode(13);
  adapter.set_colour(5);
  adapter.set_pixel(0, 0);
  adapter.set_colour(10);
  adapter.set_pixel(1, 0);
  // One byte for each plane, lowest colour bit first, with the left pixel in bit 7. Colour 5
  // (0101) sets 0x80 in planes 0 and 2, colour 10 (1010) sets 0x40 in planes 1 and 3.
  EXPECT_EQ(get(0, 0, 1, 0), (std::vector<uint8_t>{2, 0, 1, 0, 0x80, 0x40, 0x80, 0x40}));
}

TEST_F(AdapterTest, GetThenPutGivesBackThePixelsForEveryAction) {
  for (const ModeRow& row : MODE_TABLE) {
    SCOPED_TRACE(row.mode);
    adapter.set_video_mode(row.mode);
    const int w = 13, h = 6;  // widths that end inside a byte
    const int16_t mask = static_cast<int16_t>(row.colours - 1);
    draw_pattern(0, 0, w, h);
    std::vector<int16_t> want = pixels(0, 0, w, h);
    std::vector<uint8_t> image = get(0, 0, w - 1, h - 1);

    struct Case { int16_t action; int16_t background; };
    // Each background leaves the image unchanged under its action: 0 for OR (0) and XOR (4), all
    // ones for AND (1). A plain copy (3) ignores the background, and the unknown action 99 has to
    // act as a copy too.
    for (Case c : {Case{3, 1}, Case{0, 0}, Case{1, mask}, Case{4, 0}, Case{99, 1}}) {
      adapter.set_colour(c.background);
      adapter.rectangle(3, 50, 50, 50 + w - 1, 50 + h - 1);
      adapter.put_image(50, 50, image, c.action);
      EXPECT_EQ(pixels(50, 50, w, h), want) << "action " << c.action;
    }
    // INVERSE stores the complement; the complement of that is the image.
    adapter.put_image(50, 50, image, 2);
    std::vector<int16_t> inverse = pixels(50, 50, w, h);
    // ~ also sets the bits above the colour, so the mask is needed: in 16 colours, 5 becomes 10.
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(inverse[i], (~want[i]) & mask);
    adapter.put_image(70, 50, get(50, 50, 50 + w - 1, 50 + h - 1), 2);
    EXPECT_EQ(pixels(70, 50, w, h), want);
  }
}

TEST_F(AdapterTest, ActionsCombineWithTheScreen) {
  adapter.set_video_mode(13);
  // Image 0110 over screen 1100 puts all four pairings of an image bit and a screen bit into one
  // pixel, so each action gives a different result.
  adapter.set_colour(0b0110);
  adapter.set_pixel(0, 0);
  std::vector<uint8_t> image = get(0, 0, 0, 0);
  struct Case { int16_t action; int16_t expected; };
  for (Case c : {Case{0, 0b1110}, Case{1, 0b0100}, Case{2, 0b1001}, Case{3, 0b0110}, Case{4, 0b1010}}) {
    // put_image() changes this pixel, so the screen value is drawn again for each case.
    adapter.set_colour(0b1100);
    adapter.set_pixel(1, 0);
    adapter.put_image(1, 0, image, c.action);
    EXPECT_EQ(adapter.get_pixel(1, 0), c.expected) << c.action;
  }
}

TEST_F(AdapterTest, ShortBuffersAreNeitherFilledNorDrawn) {
  adapter.set_video_mode(19);
  adapter.set_colour(3);
  adapter.rectangle(3, 0, 0, 9, 9);
  // A 10 x 10 image in mode 19 takes 104 bytes, so this buffer has 103. The filler shows that not
  // even the header is written.
  std::vector<uint8_t> image(static_cast<size_t>(adapter.image_size(0, 0, 9, 9)) - 1, 0xEE);
  adapter.get_image(0, 0, 9, 9, image);
  EXPECT_EQ(image, std::vector<uint8_t>(image.size(), 0xEE));
  std::vector<uint8_t> whole = get(0, 0, 9, 9);
  whole.pop_back();
  adapter.put_image(20, 20, whole, 3);
  EXPECT_EQ(adapter.get_pixel(20, 20), 0);
  // Three bytes do not even hold the four-byte header, so the size has to be checked before width
  // and height are read.
  adapter.put_image(20, 20, std::span<const uint8_t>(whole).first(3), 3);
  EXPECT_EQ(adapter.get_pixel(20, 20), 0);
}

TEST_F(AdapterTest, PalettesAreThePcDefaults) {
  EXPECT_EQ((*adapter_mode(4)->palette)[1], 0x55FFFFu);
  EXPECT_EQ((*adapter_mode(6)->palette)[1], 0xFFFFFFu);
  // Colour 6 is brown, with its green halved, not the dark yellow 0xAAAA00 the bit pattern
  // suggests.
  EXPECT_EQ((*adapter_mode(18)->palette)[6], 0xAA5500u);
  const auto& vga = *adapter_mode(19)->palette;
  EXPECT_EQ(vga[15], 0xFFFFFFu);
  EXPECT_EQ(vga[31], 0xFFFFFFu);   // the last grey
  EXPECT_EQ(vga[32], 0x0000FFu);   // the wheel starts at blue
  EXPECT_EQ(vga[40], 0xFF0000u);   // red
  EXPECT_EQ(vga[48], 0x00FF00u);   // green
  EXPECT_EQ(vga[255], 0x000000u);
}

// A plain TEST, since the fixture's SetUp() would install the machine first.
TEST(GraphicsLibraryDeathTest, NoneInstalledIsTheProgramsMistake) {
  install_graphics_library(nullptr);
  EXPECT_DEATH_IF_SUPPORTED(graphics_library(), "no graphics library was installed");
}

}  // namespace
