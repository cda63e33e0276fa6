// `zansample graphics`: headerless files of every mode that zanhdr converts
// as a real adventure's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fixer_support.h"
#include "platform/bytes/bytes.h"

namespace {

int zansample(const std::string& args) {
  const std::string command = std::string(ZAN_BUILD_DIR "/zansample graphics ") + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SampleGraphics, EveryModeGivesFilesZanhdrConverts) {
  for (int mode = 0; mode < GRAPHICS_MODE_COUNT; ++mode) {
    TempDir dir;
    const GraphicsMode& m = graphics_modes[mode];
    const TileGeometry& g = m.geometry;
    const std::string name = m.name;
    ASSERT_EQ(zansample(dir.path() + " --mode " + name + " --blocks 12"), 0) << name;
    const Bytes blocks = dir.read("VQBLOCKS." + name);
    const Bytes objects = dir.read("VQOBJECT." + name);
    const size_t size = static_cast<size_t>(g.record_size);
    ASSERT_EQ(blocks.size(), 12 * size) << name;
    ASSERT_EQ(objects.size(), 209 * size) << name;

    for (size_t r = 0; r < 12; ++r) {
      const std::span<const uint8_t> record(blocks.data() + r * size, size);
      EXPECT_EQ(record[ImageRecord::mark], 'a') << name << " block " << r;
      // Colours of the mode only, and the display's own copy of the image.
      for (int i = 0; i < g.width * g.height; ++i) {
        ASSERT_LT(record[ImageRecord::pixels + static_cast<size_t>(i)], m.colours) << name;
      }
      const size_t stored = ImageRecord::library_image(g.width, g.height);
      EXPECT_EQ(bytes::get_u16le(record, stored), g.width) << name;
      EXPECT_EQ(bytes::get_u16le(record, stored + 2), g.height) << name;
    }

    const RunResult run = run_zanhdr(dir.path(), {"-" + name});
    EXPECT_EQ(run.status, 0) << name;
    const Bytes out = dir.read("XXOBJECT." + name);
    ASSERT_GE(out.size(), 5u);
    // Drawn slots 0-22, 124-162 and 176-208; the others blank.
    EXPECT_EQ(out[1], 209) << name;
    EXPECT_EQ(out[2], 95) << name;
    EXPECT_EQ(dir.read("XXBLOCKS." + name), headered(12, 12, blocks)) << name;
  }
}

TEST(SampleGraphics, ShortFilesEndInAnEndRecordAndSeedsRepeat) {
  TempDir a;
  TempDir b;
  TempDir c;
  ASSERT_EQ(zansample(a.path() + " --mode vlo --blocks 7 --objects 30 --end-record --seed 5"), 0);
  ASSERT_EQ(zansample(b.path() + " --mode VLO --blocks 7 --objects 30 --end-record --seed 5"), 0);
  ASSERT_EQ(zansample(c.path() + " --mode VLO --blocks 7 --objects 30 --end-record --seed 6"), 0);
  const Bytes blocks = a.read("VQBLOCKS.VLO");
  ASSERT_EQ(blocks.size(), 8 * 357u);
  EXPECT_EQ(blocks[7 * 357 + ImageRecord::mark], 'c');
  EXPECT_EQ(a.read("VQOBJECT.VLO").size(), 31 * 357u);
  EXPECT_EQ(blocks, b.read("VQBLOCKS.VLO"));
  EXPECT_NE(blocks, c.read("VQBLOCKS.VLO"));

  const RunResult run = run_zanhdr(a.path(), {"-VLO"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(a.read("XXBLOCKS.VLO").at(1), 7);
  EXPECT_EQ(a.read("XXOBJECT.VLO").at(1), 30);
}

TEST(SampleGraphics, RefusesWhatItCannotMake) {
  TempDir dir;
  EXPECT_EQ(zansample("--help"), 0);
  EXPECT_EQ(zansample(dir.path()), 2);  // no mode
  EXPECT_EQ(zansample(dir.path() + " --mode TDY"), 2);
  EXPECT_EQ(zansample(dir.path() + " --mode VLO --blocks -1"), 2);
  EXPECT_EQ(zansample(dir.path() + " --mode VLO --colour 3"), 2);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
