// The fixer in-process, drawing into a recording graphics library: the
// option, the calls it makes into the display layer and their order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "display/display.h"
#include "fixer/fixer.h"
#include "fixer_support.h"
#include "platform/host/files.h"

namespace {

// The cases pin down that a dash and the two letters after it decide, in either case, and that
// later characters are ignored: -VHX gives 0 like -VHI, and -cl gives 4 like -CLOSE. One letter
// alone, a second dash or a byte above 7Fh gives -1.
TEST(ParseModeOption, MapsOptionsToModeIndexes) {
  const struct {
    const char* option;
    int16_t index;
  } cases[] = {
      {"-VHI", 0}, {"-vhi", 0}, {"-vH", 0}, {"-VHX", 0}, {"-VLO", 1}, {"-ELO", 2},
      {"-MGA", 3}, {"-CLOSE", 4}, {"-CHI", 5}, {"-cl", 4},
      {"-EHI", -1}, {"-TDY", -1}, {"-V", -1}, {"-", -1}, {"/VHI", -1}, {"", -1},
      {"VHI", -1}, {"--VHI", -1}, {"-\xE9L", -1}, {"-VHI", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_mode_option(c.option), c.index) << c.option;
}

// A graphics library that keeps a log of what it is asked.
class RecordingLibrary : public GraphicsLibrary {
 public:
  // The modes this display accepts, each with its pixels across and down. Tests resize or erase
  // mode 19, the one -VLO asks for.
  std::map<int16_t, std::pair<int16_t, int16_t>> modes = {{19, {320, 200}}, {18, {640, 480}}};
  int32_t stored_image_size = 172;
  std::vector<std::string> calls;  // everything but colours and pixels
  // Entry k here and entry k of pixels belong together only while the caller sets one colour
  // before each pixel, which is why the tests check both sizes first.
  std::vector<int16_t> colours;
  std::vector<std::pair<int16_t, int16_t>> pixels;
  long output_at_reset = -1;  // bytes on standard output when -1 came

  int16_t set_video_mode(int16_t mode) override {
    calls.push_back("mode " + std::to_string(mode));
    // Handled ahead of the lookup, since -1 is not a key of modes and would be refused. It leaves
    // current_ as it was.
    if (mode == -1) {
      // Text still in the stdio buffer does not count in the file offset, so it has to be flushed
      // before the offset is read. The offset equals the bytes written because the capture sends
      // standard output to a file.
      std::fflush(stdout);
      output_at_reset = static_cast<long>(::lseek(STDOUT_FILENO, 0, SEEK_CUR));
      return 1;
    }
    // The refused request is already in the log, and current_ keeps the earlier mode.
    if (modes.count(mode) == 0) return 0;
    current_ = mode;
    return 1;
  }
  void get_video_config(VideoInfo& info) override {
    calls.push_back("info");
    info.pixels_across = modes[current_].first;
    info.pixels_down = modes[current_].second;
  }
  void set_colour(int16_t colour) override { colours.push_back(colour); }
  void set_pixel(int16_t x, int16_t y) override { pixels.emplace_back(x, y); }
  int16_t get_pixel(int16_t, int16_t) override { return 0; }
  void rectangle(int16_t, int16_t, int16_t, int16_t, int16_t) override { calls.push_back("rectangle"); }
  void clear_screen(int16_t) override { calls.push_back("clear"); }
  int32_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    calls.push_back("size " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
                    " " + std::to_string(y2));
    return stored_image_size;
  }
  void get_image(int16_t, int16_t, int16_t, int16_t, std::span<uint8_t>) override { calls.push_back("get"); }
  void put_image(int16_t, int16_t, std::span<const uint8_t>, int16_t) override { calls.push_back("put"); }

 private:
  // Mode 3 is not in modes, so asking for the configuration before a mode is entered would report
  // 0 x 0.
  int16_t current_ = 3;
};

// Each test in a fresh current directory, drawing into the recording library.
class FixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(start_dir_, sizeof start_dir_), nullptr);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    install_graphics_library(&library_);
  }
  void TearDown() override {
    // Done while library_ still exists, so the installed pointer does not outlive the fixture.
    install_graphics_library(nullptr);
    EXPECT_EQ(::chdir(start_dir_), 0);
  }
  // zanhdr with one option; its standard output in out_.
  int run(const char* option) {
    char program[] = "zanhdr";
    // A writable copy, because argv holds pointers to non-const characters.
    std::string arg = option;
    char* argv[] = {program, arg.data(), nullptr};
    ::testing::internal::CaptureStdout();
    guard_standard_streams();  // as main() does: the bytes go out as they are
    const int status = zanhdr_main(2, argv, nullptr);
    out_ = ::testing::internal::GetCapturedStdout();
    return status;
  }

  TempDir dir_;
  RecordingLibrary library_;
  std::string out_;

 private:
  char start_dir_[4096] = {};
};

const TileGeometry vlo_geometry = {12, 14, 172, 357};

TEST_F(FixerTest, DrawsEachPixelColumnByColumnAtTenTen) {
  const Bytes image = image_record(vlo_geometry, 'A', nullptr, 1);
  dir_.write("VQBLOCKS.VLO", image);
  dir_.write("VQOBJECT.VLO", {});
  EXPECT_EQ(run("-VLO"), 0);

  // Colours and pixels are left out of this log, so it shows just the order around the drawing:
  // the mode is entered, its size read, the image size asked for, and the display reset last.
  EXPECT_EQ(library_.calls, (std::vector<std::string>{"mode 19", "info", "size 0 0 11 13", "mode -1"}));
  EXPECT_EQ(tandy_backend, 0);
  ASSERT_EQ(library_.colours.size(), 168u);
  ASSERT_EQ(library_.pixels.size(), 168u);
  // A record has 17 bytes ahead of its pixels, which are stored column by column, 14 to a column.
  // Pixel 15 is therefore column 1, row 1, drawn at (11, 11).
  for (size_t k = 0; k < 168; ++k) {
    EXPECT_EQ(library_.colours[k], image[17 + k]) << k;
    EXPECT_EQ(library_.pixels[k], std::make_pair(static_cast<int16_t>(10 + k / 14),
                                                 static_cast<int16_t>(10 + k % 14)))
        << k;
  }
  // Record offset 31: column 1, row 0, drawn at (11, 10).
  EXPECT_EQ(library_.colours[14], image[31]);
  EXPECT_EQ(library_.pixels[14], std::make_pair(int16_t{11}, int16_t{10}));
}

TEST_F(FixerTest, RecordsThatAreNotConvertedAreNotDrawn) {
  // An end record and what follows it; object records past slot 208.
  const Bytes image = image_record(vlo_geometry, 'A', nullptr, 1);
  // The last record would be drawn if it were reached, so a count of one block image shows that
  // reading stops at the end record.
  const Bytes blocks = join({image, image_record(vlo_geometry, 'c', nullptr, 2), image});
  std::vector<Bytes> object_records;
  // Slots 0 to 210, two more than are converted.
  for (int i = 0; i < 211; ++i) {
    object_records.push_back(image_record(vlo_geometry, 'A', nullptr, static_cast<uint8_t>(i)));
  }
  const Bytes objects = join(object_records);
  dir_.write("VQBLOCKS.VLO", blocks);
  dir_.write("VQOBJECT.VLO", objects);
  EXPECT_EQ(run("-VLO"), 0);
  // One block image and the 209 objects of slots 0 to 208, at 12 x 14 pixels each: 35280 in all.
  EXPECT_EQ(library_.pixels.size(), (1 + 209) * 168u);
  EXPECT_EQ(library_.colours.size(), (1 + 209) * 168u);
}

TEST_F(FixerTest, GeometryFollowsTheScreenTheDisplayReports) {
  const struct {
    int16_t across, down;
    int32_t image_size;
    TileGeometry geometry;
    const char* size_line;
  } cases[] = {
      // 640 / 9.75 / 2.6 is about 25.25: 25 becomes 24.
      {640, 480, 424, {24, 35, 424, 1281}, "\n\n\n\n\n\n\n X =  24, Y =  35, SIZE =    424\n"},
      {320, 200, 172, {12, 14, 172, 357}, "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\n"},
      // 660 gives 26, 610 gives 24: only 25 is changed.
      {660, 300, 10, {26, 22, 10, 599}, "\n\n\n\n\n\n\n X =  26, Y =  22, SIZE =     10\n"},
      {610, 27, 0x12345, {24, 2, 0x2345, 0x2345 + 48 + 17}, "\n\n\n\n\n\n\n X =  24, Y =   2, SIZE =   9029\n"},
  };
  for (const auto& c : cases) {
    // No input files are written, so each run ends just after the geometry is worked out, and the
    // globals it set can be read afterwards.
    library_.modes[19] = {c.across, c.down};
    library_.stored_image_size = c.image_size;
    // The library lives through the whole loop; without this, entry 2 below would still be the
    // first case's size call.
    library_.calls.clear();
    EXPECT_EQ(run("-VLO"), 0);
    EXPECT_EQ(out_, std::string(c.size_line) + "File VQBLOCKS.VLO not found!\n") << c.across;
    EXPECT_EQ(tile_geometry.width, c.geometry.width) << c.across;
    EXPECT_EQ(tile_geometry.height, c.geometry.height) << c.across;
    EXPECT_EQ(tile_geometry.library_image_size, c.geometry.library_image_size) << c.across;
    EXPECT_EQ(tile_geometry.record_size, c.geometry.record_size) << c.across;
    EXPECT_EQ(record_buffer.size(), static_cast<size_t>(c.geometry.record_size));
    // The corners are inclusive, so a tile 24 wide and 35 high is asked for as 0 0 23 34.
    EXPECT_EQ(library_.calls.at(2), "size 0 0 " + std::to_string(c.geometry.width - 1) + " " +
                                        std::to_string(c.geometry.height - 1));
  }
}

TEST_F(FixerTest, EndsInsideTheConversionResetTheDisplayBeforeTheMessage) {
  EXPECT_EQ(run("-VLO"), 0);
  EXPECT_EQ(out_, std::string("\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\n") +
                      "File VQBLOCKS.VLO not found!\n");
  EXPECT_EQ(library_.calls, (std::vector<std::string>{"mode 19", "info", "size 0 0 11 13", "mode -1"}));
  // Standard output then held the size line only.
  EXPECT_EQ(library_.output_at_reset, 40);
}

TEST_F(FixerTest, TheUsageTextLeavesTheDisplayAlone) {
  char program[] = "zanhdr";
  char first[] = "-VHI";
  char second[] = "-VLO";
  char* argv[] = {program, first, second, nullptr};
  // With a count of 1 the options in argv are not looked at; with 3 there is one option too many.
  for (int argc : {1, 3}) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(zanhdr_main(argc, argv, "screen.png"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), usage_text());
  }
  EXPECT_EQ(run("-TDY"), 0);
  EXPECT_EQ(out_, usage_text());
  EXPECT_TRUE(library_.calls.empty());
  EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(FixerTest, AModeTheDisplayCannotEnterIsReported) {
  library_.modes.erase(19);
  dir_.write("VQBLOCKS.VLO", image_record(vlo_geometry, 'A', nullptr, 1));
  // A refused mode ends with status 1, whereas a missing input file ends with 0.
  EXPECT_EQ(run("-VLO"), 1);
  EXPECT_EQ(out_, "Mode VLO is not available on this display!\n");
  // No reset follows, as no mode was entered.
  EXPECT_EQ(library_.calls, std::vector<std::string>{"mode 19"});
  // The input is present, so the lack of an output shows that the run ended before any conversion.
  EXPECT_FALSE(dir_.exists("XXBLOCKS.VLO"));
}

}  // namespace
