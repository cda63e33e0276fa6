// `zansample graphics`: headerless files of every mode that zanhdr converts
// as a real adventure's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixer_support.h"
#include "platform/bytes/bytes.h"

namespace {

// Options of `zansample graphics` after its directory.
int zansample(const std::string& dir, std::vector<std::string> options) {
  options.insert(options.begin(), {"graphics", dir});
  return e2e::run_zansample(options).status;
}

struct Mode {
  const char* name;
  int width, height;
  // The 17 bytes of label and mark, one byte a pixel, then the stored image: for VLO 17 + 12 * 14
  // + 172 = 357.
  size_t record_size;
  int colours;
};
const Mode modes[] = {{"VHI", 24, 35, 1281, 16}, {"VLO", 12, 14, 357, 256}, {"ELO", 24, 14, 525, 16},
                      {"MGA", 12, 14, 301, 16},  {"CLO", 12, 14, 231, 4},   {"CHI", 24, 14, 399, 2}};

TEST(ZansampleGraphics, EveryModeGivesFilesZanhdrConverts) {
  for (const Mode& m : modes) {
    TempDir dir;
    const std::string name = m.name;
    ASSERT_EQ(zansample(dir.path(), {"--mode", name, "--blocks", "12"}), 0) << name;
    const Bytes blocks = dir.read("VQBLOCKS." + name);
    const Bytes objects = dir.read("VQOBJECT." + name);
    const size_t size = m.record_size;
    ASSERT_EQ(blocks.size(), 12 * size) << name;
    // Without --objects the file holds 209 records, as many as zanhdr keeps of an object file.
    ASSERT_EQ(objects.size(), 209 * size) << name;

    for (size_t r = 0; r < 12; ++r) {
      const std::span<const uint8_t> record(blocks.data() + r * size, size);
      EXPECT_EQ(record[MARK_AT], 'a') << name << " block " << r;
      // Colours of the mode only, and the display's own copy of the image
      // (its width and height first) behind the pixels.
      for (int i = 0; i < m.width * m.height; ++i) {
        // For VLO the bound is 256, which no byte reaches, so there this check can't fail; it
        // tells something in the modes of 16, 4 and 2 colours.
        ASSERT_LT(record[17 + static_cast<size_t>(i)], m.colours) << name;
      }
      const size_t stored = 17 + static_cast<size_t>(m.width * m.height);
      EXPECT_EQ(bytes::get_u16le(record, stored), m.width) << name;
      EXPECT_EQ(bytes::get_u16le(record, stored + 2), m.height) << name;
    }

    const RunResult run = run_zanhdr(dir.path(), {"-" + name});
    EXPECT_EQ(run.status, 0) << name;
    const Bytes out = dir.read("XXOBJECT." + name);
    // The header bytes are indexed unchecked below, so a missing or cut output has to end the test
    // here.
    ASSERT_GE(out.size(), 5u);
    // Drawn slots 0-22, 124-162 and 176-208; the others blank.
    EXPECT_EQ(out[1], 209) << name;
    // 23 + 39 + 33 slots, both ends of each range counted, make 95.
    EXPECT_EQ(out[2], 95) << name;
    // Each block has mark 'a', just below the 'b' that would make it undefined, and no end record
    // follows, so all 12 are counted as defined and copied unchanged.
    EXPECT_EQ(dir.read("XXBLOCKS." + name), headered(12, 12, blocks)) << name;
  }
}

TEST(ZansampleGraphics, ShortFilesEndInAnEndRecordAndSeedsRepeat) {
  TempDir a;
  TempDir b;
  TempDir c;
  // --seed has to stay last, because the lambda below appends its value.
  const std::vector<std::string> options = {"--blocks", "7", "--objects", "30", "--end-record", "--seed"};
  auto with = [&](const char* mode, const char* seed) {
    std::vector<std::string> all = {"--mode", mode};
    all.insert(all.end(), options.begin(), options.end());
    all.push_back(seed);
    return all;
  };
  // The mode is given in lower case here and in upper case for b: the file names and bytes must
  // come out the same.
  ASSERT_EQ(zansample(a.path(), with("vlo", "5")), 0);
  ASSERT_EQ(zansample(b.path(), with("VLO", "5")), 0);
  ASSERT_EQ(zansample(c.path(), with("VLO", "6")), 0);
  const Bytes blocks = a.read("VQBLOCKS.VLO");
  ASSERT_EQ(blocks.size(), 8 * 357u);
  // The end record is the eighth, behind the seven asked for; its mark is at 7 * 357 + 16 = 2515.
  EXPECT_EQ(blocks[7 * 357 + MARK_AT], 'c');
  EXPECT_EQ(a.read("VQOBJECT.VLO").size(), 31 * 357u);
  EXPECT_EQ(blocks, b.read("VQBLOCKS.VLO"));
  EXPECT_NE(blocks, c.read("VQBLOCKS.VLO"));

  const RunResult run = run_zanhdr(a.path(), {"-VLO"});
  EXPECT_EQ(run.status, 0);
  // zanhdr stops at the end record and doesn't count it: 8 records in the file give a count of 7,
  // and 31 objects give 30.
  EXPECT_EQ(a.read("XXBLOCKS.VLO").at(1), 7);
  EXPECT_EQ(a.read("XXOBJECT.VLO").at(1), 30);
}

TEST(ZansampleGraphics, RefusesWhatItCannotMake) {
  TempDir dir;
  EXPECT_EQ(e2e::run_zansample({"graphics", "--help"}).status, 0);
  EXPECT_EQ(zansample(dir.path(), {}), 2);  // no mode
  EXPECT_EQ(zansample(dir.path(), {"--mode", "TDY"}), 2);
  EXPECT_EQ(zansample(dir.path(), {"--mode", "VLO", "--blocks", "-1"}), 2);
  EXPECT_EQ(zansample(dir.path(), {"--mode", "VLO", "--colour", "3"}), 2);
  // All the refused calls share this directory, so one check at the end shows that none of them
  // left a file.
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
