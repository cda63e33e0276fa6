// The window's picture of the screen, without a window: the screen's own
// picture stretched to the 4:3 monitor, and where that goes in a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine/console_io.h"
#include "platform/machine/screen_watch.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_memory.h"
#include "platform/picture/screenshot.h"
#include "platform/screen/screen.h"
#include "doubles.h"
#include "screens.h"

namespace {

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_machine();
    standin_bios().reset();
    software_adapter().reset();
    install_console_output(&text_screen);
  }
  void TearDown() override {
    install_console_output(nullptr);
    uninstall_machine();
  }
  RecordedOutput output;
  TextScreenOutput text_screen{standin_bios(), output};
};

// Every pixel tells where it is: x in the high bits, y in the low ones.
RgbImage numbered(int width, int height) {
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.set_pixel(x, y, static_cast<uint32_t>(x) << 12 | static_cast<uint32_t>(y));
  }
  return image;
}

int source_x(uint32_t pixel) { return static_cast<int>(pixel >> 12); }
int source_y(uint32_t pixel) { return static_cast<int>(pixel & 0xFFF); }

TEST_F(MonitorTest, EveryScreenFillsTheMonitorAsTheCrtStretchedIt) {
  // 200 rows over 480: 2.4 rows each, 3, 2, 3, 2, 2 in turn, so rows
  // 0-2 show row 0, 3-4 row 1, 5-7 row 2, 8-9 row 3, 10-11 row 4, 12 row 5.
  const std::vector<std::pair<int, int>> rows_of_200 = {
      {0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 4}, {11, 4}, {12, 5}, {240, 100}, {479, 199}};
  for (int width : {320, 640}) {
    const RgbImage picture = monitor_picture(numbered(width, 200));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    for (auto [row, shown] : rows_of_200) EXPECT_EQ(source_y(picture.pixel(0, row)), shown) << width << " row " << row;
    // 320 across: two columns a pixel; 640: one.
    for (int x : {0, 1, 2, 3, 638, 639}) {
      EXPECT_EQ(source_x(picture.pixel(x, 7)), width == 320 ? x / 2 : x) << width << " column " << x;
    }
  }
  const RgbImage same = monitor_picture(numbered(640, 480));
  EXPECT_EQ(same, numbered(640, 480));
}

TEST_F(MonitorTest, TheWindowScalesByWholeNumbersAndKeepsTheShape) {
  struct Case {
    int window_width, window_height;
    PictureRect expected;
  };
  const std::vector<Case> cases = {
      {640, 480, {0, 0, 640, 480}},       // as it is
      {1280, 960, {0, 0, 1280, 960}},     // twice
      {1300, 1000, {10, 20, 1280, 960}},  // twice, centred
      {1919, 1440, {319, 240, 1280, 960}},
      {2000, 500, {680, 10, 640, 480}},   // a wide window: once, bars beside
      {1920, 1080, {320, 60, 1280, 960}},
      {320, 240, {0, 0, 320, 240}},       // smaller: the largest 4:3 that fits
      {400, 100, {133, 0, 133, 100}},
      {300, 600, {0, 187, 300, 225}},
      {0, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_rect(c.window_width, c.window_height), c.expected) << c.window_width << " x " << c.window_height;
  }
}

// The visible screen, as the window takes it: the frame's bytes copied, then
// drawn and stretched.
RgbImage monitor_of_screen() { return monitor_picture(machine_screenshot()); }

TEST_F(MonitorTest, TheVisibleScreenGoesToTheMonitorInItsColours) {
  // Mode 13 (320 x 200, 16 colours): pixel (5, 1) in red is columns 10-11,
  // rows 3-4 of the monitor.
  SoftwareAdapter& adapter = software_adapter();
  adapter.set_video_mode(13);
  adapter.set_colour(4);
  adapter.set_pixel(5, 1);
  RgbImage picture = monitor_of_screen();
  for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 3}, {11, 3}, {10, 4}, {11, 4}}) {
    EXPECT_EQ(picture.pixel(x, y), 0xAA0000u) << x << ", " << y;
  }
  for (auto [x, y] : std::vector<std::pair<int, int>>{{9, 3}, {12, 3}, {10, 2}, {10, 5}}) {
    EXPECT_EQ(picture.pixel(x, y), 0x000000u) << x << ", " << y;
  }

  // Mode 9: pixel (1, 1) is the low nibble of B800h:2000h; light red.
  BiosRegs regs;
  regs.set_al(9);
  bios_int10h(regs);
  video_memory()[0x2000] = 0x0C;
  picture = monitor_of_screen();
  EXPECT_EQ(picture.pixel(2, 3), 0xFF5555u);
  EXPECT_EQ(picture.pixel(3, 4), 0xFF5555u);
  EXPECT_EQ(picture.pixel(1, 3), 0x000000u);

  // Mode 3: "A" in bright white on blue in the top left cell.  Its cell row
  // 0 is ".###." from the cell's second column, row 1 "#...#".
  standin_bios().reset();
  regs = BiosRegs{};
  regs.set_ah(0x06);
  regs.bx = 0x1F00;
  regs.dx = 0x0000;  // the window is the top left cell alone
  bios_int10h(regs);
  console_write("A");
  picture = monitor_of_screen();
  EXPECT_EQ(picture.pixel(0, 0), 0x0000AAu);  // the cell's first column is blank
  EXPECT_EQ(picture.pixel(2, 0), 0xFFFFFFu);
  EXPECT_EQ(picture.pixel(2, 2), 0xFFFFFFu);
  EXPECT_EQ(picture.pixel(2, 3), 0x0000AAu);
  EXPECT_EQ(picture.pixel(1, 3), 0xFFFFFFu);
  EXPECT_EQ(picture.pixel(8, 0), 0x000000u);  // the next cell is light grey on black, blank
}

// A watcher that counts what it is told and checks that changes nest.
class CountingWatcher : public ScreenWatcher {
 public:
  void change_begins() override { ++begun; ++depth; }
  void change_ends(bool mode_set) override {
    EXPECT_GT(depth, 0);
    --depth;
    ++ended;
    if (mode_set) ++mode_sets;
  }
  int begun = 0;
  int ended = 0;
  int mode_sets = 0;
  int depth = 0;
};

class WatchedScreenTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    install_screen_watcher(&watcher);
  }
  void TearDown() override {
    install_screen_watcher(nullptr);
    MonitorTest::TearDown();
  }
  CountingWatcher watcher;
};

TEST_F(WatchedScreenTest, EveryChangeOfTheScreenIsMadeInsideAChange) {
  SoftwareAdapter& adapter = software_adapter();
  struct Step {
    const char* what;
    void (*run)(SoftwareAdapter&);
    bool changes;
    int mode_sets;
  };
  const std::vector<Step> steps = {
      {"adapter mode set", [](SoftwareAdapter& a) { a.set_video_mode(13); }, true, 1},
      {"set pixel", [](SoftwareAdapter& a) { a.set_pixel(1, 1); }, true, 0},
      {"rectangle", [](SoftwareAdapter& a) { a.rectangle(3, 0, 0, 5, 5); }, true, 0},
      {"clear screen", [](SoftwareAdapter& a) { a.clear_screen(0); }, true, 0},
      {"put image",
       [](SoftwareAdapter& a) {
         std::vector<uint8_t> image(static_cast<size_t>(a.image_size(0, 0, 1, 1)));
         a.get_image(0, 0, 1, 1, image);
         a.put_image(4, 4, image, 3);
       },
       true, 0},
      {"adapter reset", [](SoftwareAdapter& a) { a.reset(); }, true, 0},
      {"BIOS mode set",
       [](SoftwareAdapter&) {
         BiosRegs regs;
         regs.set_al(9);
         bios_int10h(regs);
       },
       true, 1},
      {"video memory", [](SoftwareAdapter&) { video_write(VIDEO_SEGMENT, 0, 0x12); }, true, 0},
      {"BIOS scroll",
       [](SoftwareAdapter&) {
         BiosRegs regs;
         regs.set_ah(0x06);
         regs.dx = 0x0101;
         bios_int10h(regs);
       },
       true, 0},
      {"console text", [](SoftwareAdapter&) { console_write("x"); }, true, 0},
      // Reading changes nothing.
      {"reading",
       [](SoftwareAdapter& a) {
         a.get_pixel(0, 0);
         a.set_colour(2);
         machine_screenshot();
       },
       false, 0},
  };
  for (const Step& step : steps) {
    watcher = CountingWatcher{};
    step.run(adapter);
    EXPECT_EQ(watcher.begun > 0, step.changes) << step.what;
    EXPECT_EQ(watcher.begun, watcher.ended) << step.what;
    EXPECT_EQ(watcher.mode_sets, step.mode_sets) << step.what;
  }
}

}  // namespace
