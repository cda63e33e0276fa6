// What zanhdr leaves on the screen, as the PNG it writes with
// ZANHDR_SCREENSHOT set, against a reference picture in tests/fixer/golden/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixer_support.h"
#include "golden.h"
#include "platform/picture/png_image.h"

namespace {

// A key, pointing up and to the right, so that a picture drawn mirrored or
// turned shows at once.  '.' black, 'Y' yellow, 'O' brown, 'W' white.
const char* const key_picture[14] = {
    "........YYY.", ".......Y...Y", ".......Y..WY", ".......Y...Y", "......YYYYY.", ".....YO.....",
    "....YO......", "...YO.......", "..YO........", ".YOY........", "YOY.........", ".Y.Y........",
    "..Y.........", "............",
};

uint8_t key_colour(char c) {
  switch (c) {
    case 'Y': return 14;
    case 'O': return 6;
    case 'W': return 15;
    default: return 0;
  }
}

TEST(ZanhdrScreenshot, ShowsTheLastImageAtTenTen) {
  TempDir dir;
  const TileGeometry vlo = {12, 14, 172, 357};
  Bytes first = image_record(vlo, 'A', "first", 1);   // drawn over by the key
  Bytes key = image_record(vlo, 'A', "key", 2);
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 14; ++y) key[pixel_at(x, y, 14)] = key_colour(key_picture[y][x]);
  }
  dir.write("VQBLOCKS.VLO", join({first}));
  dir.write("VQOBJECT.VLO", join({key}));
  const std::string shot = dir.file("screen.png");
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"}, {.env = {"ZANHDR_SCREENSHOT=" + shot}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\n");

  RgbImage picture;
  ASSERT_TRUE(read_png(shot.c_str(), picture));
  EXPECT_TRUE(matches_golden("fixer", "vlo-key", picture));
}

TEST(ZanhdrScreenshot, IsTakenBeforeAnEndInsideTheConversion) {
  TempDir dir;
  const TileGeometry vlo = {12, 14, 172, 357};
  Bytes block = image_record(vlo, 'A', nullptr, 1);
  for (int i = 0; i < 12 * 14; ++i) block[17 + static_cast<size_t>(i)] = 12;  // light red
  dir.write("VQBLOCKS.VLO", block);
  const std::string shot = dir.file("screen.png");
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"}, {.env = {"ZANHDR_SCREENSHOT=" + shot}});
  EXPECT_EQ(run.out, "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\nFile VQOBJECT.VLO not found!\n");

  RgbImage picture;
  ASSERT_TRUE(read_png(shot.c_str(), picture));
  ASSERT_EQ(picture.width, 320);
  EXPECT_EQ(picture.pixel(10, 10), 0xFF5555u);
  EXPECT_EQ(picture.pixel(21, 23), 0xFF5555u);
  EXPECT_EQ(picture.pixel(22, 23), 0u);
  EXPECT_EQ(picture.pixel(9, 10), 0u);
}

TEST(ZanhdrScreenshot, ThatCannotBeWrittenLeavesTheRunAsItWas) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", {});
  dir.write("VQOBJECT.VLO", {});
  const RunResult run =
      run_zanhdr(dir.path(), {"-VLO"}, {.env = {"ZANHDR_SCREENSHOT=" + dir.file("no/such/dir.png")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\n");
  EXPECT_EQ(dir.read("XXOBJECT.VLO"), (Bytes{0x2E, 0, 0, 0, 0}));
}

// A screenshot named after one of the adventure's own files never replaces
// it: the input files are never changed.
TEST(ZanhdrScreenshot, NeverReplacesAFileThatIsNotAPicture) {
  TempDir dir;
  const Bytes original{'x', 'y', 'z'};
  dir.write("VQBLOCKS.VLO", original);
  dir.write("VQOBJECT.VLO", {});
  const RunResult run =
      run_zanhdr(dir.path(), {"-VLO"}, {.env = {"ZANHDR_SCREENSHOT=" + dir.file("VQBLOCKS.VLO")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("VQBLOCKS.VLO"), original);
}

}  // namespace
