// The exported pictures read by libpng: in every mode an indexed PNG whose
// palette is the mode's colours and whose indexes are the record's pixels.
#include <gtest/gtest.h>

#include "libpng_reader.h"
#include "platform/machine/video_modes.h"
#include "zanview_support.h"

namespace {

using namespace zanview_test;

// Zansample writes the files and zanview exports them, so a picture is held against bytes that
// zanview did not make. The ASSERTs stop the test where later checks would have nothing to read.
TEST(ZanviewExport, EveryModesPicturesReadWithLibpng) {
  const Palette* palettes[] = {&SIXTEEN_COLOURS, &TWO_FIFTY_SIX_COLOURS, &SIXTEEN_COLOURS,
                               &SIXTEEN_COLOURS, &FOUR_COLOURS,          &TWO_COLOURS};
  // Both tables follow the order of modes[]. A depth is the bits needed for the mode's colours: 4
  // for 16, 8 for 256.
  const int depths[] = {4, 8, 4, 4, 2, 1};
  for (int m = 0; m < 6; ++m) {
    const Mode& mode = modes[m];
    SCOPED_TRACE(mode.name);
    TempDir dir;
    const std::string name = std::string("VQBLOCKS.") + mode.name;
    ASSERT_EQ(e2e::run_zansample({"graphics", dir.path(), "--mode", mode.name, "--blocks", "6"}).status, 0);
    ASSERT_EQ(run_zanview(dir.path(), {"--export", "out", name}).status, 0);
    const Bytes file = dir.read(name);
    for (size_t r = 0; r < 6; ++r) {
      char png[16];
      std::snprintf(png, sizeof png, "/%03zu.png", r);
      LibpngPicture picture;
      ASSERT_TRUE(read_with_libpng(dir.read("out/" + name + png), picture)) << png;
      EXPECT_EQ(picture.width, static_cast<uint32_t>(mode.width));
      EXPECT_EQ(picture.height, static_cast<uint32_t>(mode.height));
      EXPECT_EQ(picture.colour_type, 3);
      EXPECT_EQ(picture.bit_depth, depths[m]);
      EXPECT_EQ(picture.palette, std::vector<uint32_t>(palettes[m]->begin(), palettes[m]->begin() + mode.colours));
      for (int x = 0; x < mode.width; ++x) {
        for (int y = 0; y < mode.height; ++y) {
          // The picture runs row by row, the record column by column: in VLO pixel (2, 3) is index
          // 3 * 12 + 2 = 38 and record byte 17 + 2 * 14 + 3 = 48.
          ASSERT_EQ(picture.indexes[static_cast<size_t>(y * mode.width + x)],
                    file[r * mode.record_size + 17 + static_cast<size_t>(x * mode.height + y)])
              << png << " " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
