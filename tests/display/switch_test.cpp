/*
 * Checks that each display call goes to the graphics library while tandy_backend is 0 and to the
 * Tandy driver while it is 1. Two recording fakes stand in for the library and the video BIOS, and
 * the fixture installs them afresh for each test. A test makes display calls, then compares the
 * recorded calls, the driver's colour words and video memory with what the chosen back end should
 * have produced. Most tests also check that the other back end was left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/display.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"

namespace {

// A graphics library that only writes down what it was asked.
struct RecordingLibrary : GraphicsLibrary {
  std::vector<std::string> calls;
  // Joins the name and its arguments with spaces, so a rectangle call with 2, 1, 2, 3, 4 is kept
  // as "rectangle 2 1 2 3 4" and one string comparison covers both the order and the values.
  void note(const char* what, std::initializer_list<int> args) {
    std::string s = what;
    for (int a : args) s += " " + std::to_string(a);
    calls.push_back(s);
  }
  int16_t set_video_mode(int16_t mode) override {
    note("set_video_mode", {mode});
    // Differs from the modes the tests pass to the library, so a 42 coming back shows that the
    // library's own result was returned.
    return 42;
  }
  void get_video_config(VideoInfo& info) override {
    note("get_video_config", {});
    info = VideoInfo{640, 480, 80, 30, 16, 4, 1, 18, 8, 2, 256};
  }
  void set_colour(int16_t colour) override { note("set_colour", {colour}); }
  void set_pixel(int16_t x, int16_t y) override { note("set_pixel", {x, y}); }
  int16_t get_pixel(int16_t x, int16_t y) override {
    note("get_pixel", {x, y});
    return 11;
  }
  void rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    note("rectangle", {control, x1, y1, x2, y2});
  }
  void clear_screen(int16_t area) override { note("clear_screen", {area}); }
  int32_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    note("image_size", {x1, y1, x2, y2});
    // Too large for 16 bits, so a result cut to a word on its way back would fail the test.
    return 1234567;
  }
  void get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) override {
    // Only the size of the span is recorded, not its contents. The cast is needed because a size_t
    // would be a narrowing conversion inside the braces.
    note("get_image", {x1, y1, x2, y2, static_cast<int>(buffer.size())});
  }
  void put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action) override {
    note("put_image", {x, y, static_cast<int>(buffer.size()), action});
  }
};

// A BIOS that writes down every call (AX) and keeps the mode it was given.
struct RecordingBios : VideoBios {
  std::vector<uint16_t> calls;
  uint8_t mode = 3;
  void int10h(BiosRegs& regs) override {
    // Recorded before the answer is built, since function 0Fh overwrites AX with its result.
    calls.push_back(regs.ax);
    if (regs.ah() == 0x00) mode = regs.al();
    // Function 0Fh returns the column count in AH, here 28h for 40, and the current mode in AL.
    if (regs.ah() == 0x0F) regs.ax = static_cast<uint16_t>(0x2800 | mode);
  }
};

// The installed library and BIOS are members of the fixture, so TearDown has to uninstall them
// before they are destroyed.
class SwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tandy_backend = 0;
    install_graphics_library(&library);
    install_video_bios(&bios);
    // Start values that a mode set would change: it leaves colour 0 and, in mode 9, a count of 16.
    // Finding 7 and 0 afterwards shows that the driver was not touched.
    tandy_colour = 7;
    tandy_colours = 0;
    std::fill(video_memory().begin(), video_memory().end(), uint8_t{0});
  }
  void TearDown() override {
    tandy_backend = 0;
    install_graphics_library(nullptr);
    install_video_bios(nullptr);
  }
  RecordingLibrary library;
  RecordingBios bios;
};

TEST_F(SwitchTest, WithTheFlagAtZeroEverythingGoesToTheLibrary) {
  std::array<uint8_t, 16> buffer{};
  VideoInfo info;
  EXPECT_EQ(display_set_mode(-1), 42);
  EXPECT_EQ(display_set_mode(18), 42);
  EXPECT_EQ(display_get_info(info), 0);
  EXPECT_EQ(info.pixels_across, 640);
  EXPECT_EQ(info.memory_kb, 256);
  display_clear(2);
  // The colour and the coordinates below lie outside any usual range and must arrive unchanged,
  // without clipping or wrapping. The second rectangle likewise keeps its reversed corners.
  display_set_colour(300);
  display_set_pixel(-5, 700);
  EXPECT_EQ(display_get_pixel(1, 2), 11);
  display_rectangle(2, 1, 2, 3, 4);
  display_rectangle(3, 4, 3, 2, 1);
  EXPECT_EQ(display_image_size(0, 0, 23, 34), 1234567);
  display_get_image(1, 2, 3, 4, buffer);
  for (int16_t action = 0; action <= 5; ++action) display_put_image(5, 6, buffer, action);

  EXPECT_EQ(library.calls, (std::vector<std::string>{
                               "set_video_mode -1", "set_video_mode 18", "get_video_config", "clear_screen 2",
                               "set_colour 300", "set_pixel -5 700", "get_pixel 1 2", "rectangle 2 1 2 3 4",
                               "rectangle 3 4 3 2 1", "image_size 0 0 23 34", "get_image 1 2 3 4 16",
                               "put_image 5 6 16 0", "put_image 5 6 16 1", "put_image 5 6 16 2",
                               "put_image 5 6 16 3", "put_image 5 6 16 4", "put_image 5 6 16 5"}));
  EXPECT_TRUE(bios.calls.empty());
  EXPECT_EQ(tandy_colour, 7);
  EXPECT_EQ(tandy_colours, 0);
  EXPECT_TRUE(std::all_of(video_memory().begin(), video_memory().end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(SwitchTest, TandySetModeGoesThroughTheBios) {
  tandy_backend = 1;
  // In this back end -1 selects text mode 3. The driver then asks the BIOS for the mode.
  EXPECT_EQ(display_set_mode(-1), 3);
  EXPECT_EQ(bios.calls, (std::vector<uint16_t>{0x0003, 0x0F00}));
  EXPECT_EQ(tandy_colour, 0);
  EXPECT_EQ(tandy_colours, 16);

  struct Case { int16_t mode; uint16_t set_call; int16_t colours; };
  // The order of the cases matters: mode 19 keeps the count of 2 that mode 6 has just set. For
  // 104h only the low byte reaches the BIOS, so mode 4 is set and its 4 colours are counted, yet
  // 104h is returned.
  for (Case c : {Case{9, 0x0009, 16}, Case{6, 0x0006, 2}, Case{19, 0x0013, 2}, Case{0x104, 0x0004, 4}}) {
    bios.calls.clear();
    tandy_colour = 5;
    EXPECT_EQ(display_set_mode(c.mode), c.mode);  // the argument, whatever the BIOS did
    EXPECT_EQ(bios.calls, (std::vector<uint16_t>{c.set_call, 0x0F00})) << c.mode;
    EXPECT_EQ(tandy_colour, 0);
    EXPECT_EQ(tandy_colours, c.colours) << c.mode;  // kept from before for a mode above 10
  }
  EXPECT_TRUE(library.calls.empty());
}

TEST_F(SwitchTest, TandyClearIsAModeNineSet) {
  tandy_backend = 1;
  tandy_colour = 12;
  display_clear(0);
  // The argument makes no difference: 0 and 77 lead to the same pair of BIOS calls.
  display_clear(77);
  EXPECT_EQ(bios.calls, (std::vector<uint16_t>{0x0009, 0x0F00, 0x0009, 0x0F00}));
  EXPECT_EQ(tandy_colour, 0);
  EXPECT_EQ(tandy_colours, 16);
  EXPECT_TRUE(library.calls.empty());
}

TEST_F(SwitchTest, TandyGetInfoFillsFourWordsFromTheTable) {
  tandy_backend = 1;
  struct Case { uint8_t mode; int16_t across, down, colours; };
  for (Case c : {Case{3, 80, 25, 16}, Case{7, 320, 200, 2}, Case{9, 320, 200, 16}, Case{5, 320, 200, 4},
                 Case{19, -1, -2, -5}, Case{0x83, -1, -2, -5}}) {
    // Assigned directly, so no mode set appears among the recorded calls.
    bios.mode = c.mode;
    // Each field starts with its own negative number, so an untouched field can be told from a
    // written one. Modes 19 and 83h are not in the table, and for them only the mode field
    // changes.
    VideoInfo info{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11};
    EXPECT_EQ(display_get_info(info), 0);
    EXPECT_EQ(info.pixels_across, c.across) << int{c.mode};
    EXPECT_EQ(info.pixels_down, c.down);
    EXPECT_EQ(info.colours, c.colours);
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.text_columns, -3);
    EXPECT_EQ(info.text_rows, -4);
    EXPECT_EQ(info.bits_per_pixel, -6);
    EXPECT_EQ(info.pages, -7);
    EXPECT_EQ(info.adapter, -9);
    EXPECT_EQ(info.monitor, -10);
    EXPECT_EQ(info.memory_kb, -11);
  }
  // A query sets no mode and leaves the driver alone.
  EXPECT_EQ(bios.calls, std::vector<uint16_t>(6, 0x0F00));
  EXPECT_EQ(tandy_colour, 7);
  EXPECT_TRUE(library.calls.empty());
}

TEST_F(SwitchTest, TandyImageSizeIsOneBytePerPixelAndTwo) {
  tandy_backend = 1;
  // Both corners are included: 24 columns by 35 rows is 840 pixels, plus 2. The full screen gives
  // 64002, which would not fit a signed 16-bit word.
  EXPECT_EQ(display_image_size(0, 0, 23, 34), 842);
  EXPECT_EQ(display_image_size(7, 9, 7, 9), 3);
  EXPECT_EQ(display_image_size(0, 0, 319, 199), 64002);
  EXPECT_TRUE(library.calls.empty());
  EXPECT_TRUE(bios.calls.empty());
}

TEST_F(SwitchTest, TandyDrawingGoesToVideoMemory) {
  tandy_backend = 1;
  install_video_bios(&standin_bios());
  display_set_mode(9);
  display_set_colour(5);
  EXPECT_EQ(tandy_colour, 5);
  display_set_pixel(2, 0);
  // A byte holds two pixels with the left one in the high half, so column 2 is the high half of
  // byte 1.
  EXPECT_EQ(video_memory()[1], 0x50);
  EXPECT_EQ(display_get_pixel(2, 0), 5);
  display_rectangle(RECT_FILL, 10, 5, 20, 8);
  EXPECT_EQ(display_get_pixel(15, 6), 5);
  EXPECT_EQ(display_get_pixel(10, 6), 0);  // the driver's fill leaves the edge columns
  std::array<uint8_t, 8> image{};
  display_get_image(1, 0, 3, 1, image);
  // The two leading bytes are the height 2 and the width 3. Six pixels follow row by row, and the
  // 5 is the one set at column 2.
  EXPECT_EQ(image, (std::array<uint8_t, 8>{2, 3, 0, 5, 0, 0, 0, 0}));
  EXPECT_TRUE(library.calls.empty());
}

TEST_F(SwitchTest, TandyPutImageCopyTakesTheByteWisePath) {
  tandy_backend = 1;
  install_video_bios(&standin_bios());
  display_set_mode(9);
  // One row of two pixels, with colours 1 and 2.
  const std::array<uint8_t, 4> image = {1, 2, 1, 2};
  // The byte-wise copy leaves the last pair byte as the colour; the
  // pixel-by-pixel path leaves the last pixel.
  display_put_image(0, 0, image, PUT_COPY);
  EXPECT_EQ(tandy_colour, 0x12);
  EXPECT_EQ(video_memory()[0], 0x12);
  display_put_image(0, 1, image, 5);
  EXPECT_EQ(tandy_colour, 2);
  EXPECT_EQ(display_get_pixel(0, 1), 1);
  display_put_image(0, 2, image, PUT_INVERSE);
  // Inverting subtracts from 15: the last pixel 2 becomes 13, and the first pixel 1 becomes 14.
  EXPECT_EQ(tandy_colour, 13);
  EXPECT_EQ(display_get_pixel(0, 2), 14);
  // Relies on the copy made at 0, 0 above: 1 combined with 1 gives 0.
  display_put_image(0, 0, image, PUT_XOR);
  EXPECT_EQ(display_get_pixel(0, 0), 0);
  EXPECT_TRUE(library.calls.empty());
}

TEST_F(SwitchTest, TheFlagIsReadOnEveryCall) {
  display_set_colour(3);
  tandy_backend = 1;
  display_set_colour(4);
  tandy_backend = 0;
  display_set_colour(5);
  EXPECT_EQ(library.calls, (std::vector<std::string>{"set_colour 3", "set_colour 5"}));
  // The 4 went to the driver alone, and the later library call did not disturb it.
  EXPECT_EQ(tandy_colour, 4);
}

}  // namespace
