// The Tandy mode 9 driver, checked against the bytes of video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "display/display.h"
#include "platform/machine/screen_watch.h"
#include "platform/machine/video_memory.h"

namespace {

// Read before any test runs: the driver's state as the program starts.
const int16_t colour_at_start = tandy_colour;
const int16_t colours_at_start = tandy_colours;

std::vector<uint8_t> memory_copy() {
  auto vm = video_memory();
  return {vm.begin(), vm.end()};
}

// Offset of the byte of pixel (x, y), written out independently of the driver.
size_t byte_of(int x, int y) { return static_cast<size_t>(0x2000 * (y % 4) + 160 * (y / 4) + x / 2); }

class TandyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fill(video_memory().begin(), video_memory().end(), uint8_t{0});
    tandy_colour = 7;
    tandy_colours = 16;
  }

  static void set(int x, int y, int colour) {
    tandy_set_colour(static_cast<int16_t>(colour));
    tandy_set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  static int get(int x, int y) { return tandy_get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

  // A background in which every pixel of the region differs from its
  // neighbours, so that a stray nibble shows.
  static int pattern(int x, int y) { return (x * 3 + y * 5 + 1) % 16; }
  static void paint_pattern(int w, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) set(x, y, pattern(x, y));
  }

  // Every pixel of the w x h region equals expect(x, y).
  static void expect_region(int w, int h, const std::function<int(int, int)>& expect) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(get(x, y), expect(x, y)) << "pixel (" << x << ", " << y << ")";
  }
};

TEST(TandyStart, ColourSevenAndNoColourCount) {
  EXPECT_EQ(colour_at_start, 7);
  EXPECT_EQ(colours_at_start, 0);
}

TEST_F(TandyTest, PixelAddressesAndNibbles) {
  struct Case {
    int x, y;
    size_t offset;
    uint8_t byte;  // the byte after colour 0Ah was set on a zero screen
  };
  const Case cases[] = {
      {0, 0, 0x0000, 0xA0}, {1, 0, 0x0000, 0x0A}, {0, 1, 0x2000, 0xA0},  {0, 4, 0x00A0, 0xA0},
      {319, 199, 0x7F3F, 0x0A}, {6, 2, 0x4003, 0xA0}, {7, 7, 0x60A3, 0x0A},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<uint8_t> expected = memory_copy();
    expected[c.offset] = c.byte;
    set(c.x, c.y, 0xA);
    EXPECT_EQ(memory_copy(), expected) << "pixel (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(get(c.x, c.y), 0xA);
    EXPECT_EQ(c.offset, byte_of(c.x, c.y));
  }
}

TEST_F(TandyTest, NibbleWritesKeepThePairNeighbour) {
  struct Case {
    int x, colour;
    uint8_t after;
  };
  // On a byte holding 34h; an odd pixel ORs in the colour's whole low byte.
  const Case cases[] = {{2, 9, 0x94}, {3, 9, 0x39}, {2, 0x5A, 0xA4}, {3, 0x5A, 0x7A}, {3, 0, 0x30}};
  for (const Case& c : cases) {
    video_memory()[1] = 0x34;
    set(c.x, 0, c.colour);
    EXPECT_EQ(video_memory()[1], c.after) << "x " << c.x << " colour " << c.colour;
  }
  video_memory()[1] = 0x94;
  EXPECT_EQ(get(2, 0), 9);
  EXPECT_EQ(get(3, 0), 4);
}

TEST_F(TandyTest, PixelsOffTheScreenAreLeftAloneAndReadZero) {
  std::fill(video_memory().begin(), video_memory().end(), uint8_t{0x55});
  std::vector<uint8_t> before = memory_copy();
  const int spots[][2] = {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, -32768}, {32767, 32767}, {400, 3}, {-2, 199}};
  for (const auto& s : spots) {
    set(s[0], s[1], 0xF);
    tandy_put_pair(static_cast<int16_t>(s[0]), static_cast<int16_t>(s[1]), 0xFF);
    EXPECT_EQ(get(s[0], s[1]), 0) << s[0] << ", " << s[1];
  }
  tandy_fill_bytes(0, 319, 200, 0xFF);
  tandy_fill_bytes(0, 319, -1, 0xFF);
  EXPECT_EQ(memory_copy(), before);
}

TEST_F(TandyTest, PutPairStoresTheWholeByte) {
  tandy_put_pair(5, 1, 0x1C7);
  EXPECT_EQ(video_memory()[0x2002], 0xC7);
  EXPECT_EQ(get(4, 1), 0xC);
  EXPECT_EQ(get(5, 1), 0x7);
}

TEST_F(TandyTest, FillBytesCountsPairsAndStaysInItsRow) {
  struct Case {
    int x1, x2, y;
    size_t first;  // bytes [first, first + count) of row y become ABh
    size_t count;
  };
  const Case cases[] = {
      {4, 9, 0, 2, 3},      // three whole bytes
      {4, 3, 0, 2, 0},      // x2 = x1 - 1: nothing
      {10, 7, 0, 5, 0},     // an inverted span would wrap the count: nothing
      {0, -32000, 3, 0, 0}, // far inverted: nothing
      {0, 319, 199, 0, 160},
      {300, 420, 5, 150, 10},  // cut at the end of the row, not run into the next
      {-6, 3, 6, 0, 2},        // cut at the start of the row
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<uint8_t> expected = memory_copy();
    for (size_t i = 0; i < c.count; ++i) expected[byte_of(0, c.y) + c.first + i] = 0xAB;
    tandy_fill_bytes(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y), 0x3AB);
    EXPECT_EQ(memory_copy(), expected) << c.x1 << ".." << c.x2 << " row " << c.y;
  }
}

TEST_F(TandyTest, HlinePairSpans) {
  struct Case {
    int x1, x2, y1, y2;
  };
  const Case cases[] = {
      {5, 5, 1, 3},  // single pixels, no byte
      {4, 5, 1, 3},  // one byte per row
      {3, 8, 0, 6},  // odd start and even end around whole bytes
      {4, 9, 2, 2},  // the same row twice
      {0, 19, 0, 7},
  };
  for (const Case& c : cases) {
    SetUp();
    paint_pattern(24, 8);
    tandy_set_colour(0xE);
    tandy_hline_pair(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                     static_cast<int16_t>(c.y2));
    SCOPED_TRACE(testing::Message() << c.x1 << ".." << c.x2 << " rows " << c.y1 << ", " << c.y2);
    expect_region(24, 8, [&](int x, int y) {
      bool on = (y == c.y1 || y == c.y2) && x >= c.x1 && x <= c.x2;
      return on ? 0xE : pattern(x, y);
    });
    EXPECT_EQ(tandy_colour, 0xE);
  }
}

TEST_F(TandyTest, HlinePairWithAColourAboveFifteen) {
  // The fill byte is the low 8 bits of (colour << 4) | colour; the odd first
  // pixel ORs the whole colour byte in, reaching its even neighbour.
  tandy_set_colour(0x12);
  tandy_hline_pair(3, 0, 8, 0);
  std::vector<uint8_t> expected(VIDEO_MEMORY_SIZE, 0);
  expected[1] = 0x12;
  expected[2] = 0x32;
  expected[3] = 0x32;
  expected[4] = 0x20;
  EXPECT_EQ(memory_copy(), expected);
}

TEST_F(TandyTest, FrameAndFill) {
  paint_pattern(32, 12);
  tandy_set_colour(0xF);
  tandy_rectangle(RECT_FILL, 10, 5, 20, 8);
  expect_region(32, 12, [](int x, int y) { return x >= 11 && x <= 19 && y >= 5 && y <= 8 ? 0xF : pattern(x, y); });

  SetUp();
  paint_pattern(32, 12);
  tandy_set_colour(0xF);
  tandy_rectangle(RECT_BORDER, 10, 5, 20, 8);
  expect_region(32, 12, [](int x, int y) {
    bool inside = x >= 10 && x <= 20 && y >= 5 && y <= 8;
    bool edge = x == 10 || x == 20 || y == 5 || y == 8;
    return inside && edge ? 0xF : pattern(x, y);
  });

  // Any control other than 2 fills.
  SetUp();
  tandy_set_colour(0x3);
  tandy_rectangle(0, 1, 0, 4, 0);
  expect_region(8, 2, [](int x, int y) { return y == 0 && x >= 2 && x <= 3 ? 3 : 0; });
}

TEST_F(TandyTest, FilledRectangleOnePixelWideKeepsItsEdgePixelOnly) {
  // The inner span (6, 4) is inverted: its even end pixel 4 is still set, as
  // the kit's driver does, but no run of bytes is written.
  paint_pattern(16, 4);
  tandy_set_colour(0x0);
  tandy_rectangle(RECT_FILL, 5, 0, 5, 2);
  expect_region(16, 4, [](int x, int y) { return x == 4 && y <= 2 ? 0 : pattern(x, y); });
}

TEST_F(TandyTest, GetImageRowByRow) {
  paint_pattern(4, 3);
  std::array<uint8_t, 10> image{};
  image.fill(0xEE);
  tandy_get_image(0, 0, 2, 1, image);
  const std::array<uint8_t, 10> expected = {2, 3,
                                            static_cast<uint8_t>(pattern(0, 0)), static_cast<uint8_t>(pattern(1, 0)),
                                            static_cast<uint8_t>(pattern(2, 0)), static_cast<uint8_t>(pattern(0, 1)),
                                            static_cast<uint8_t>(pattern(1, 1)), static_cast<uint8_t>(pattern(2, 1)),
                                            0xEE, 0xEE};
  EXPECT_EQ(image, expected);

  // An inverted rectangle stores only its two counts, low 8 bits.
  image.fill(0xEE);
  tandy_get_image(5, 0, 3, 0, image);
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ(image[1], 0xFF);
  EXPECT_EQ(image[2], 0xEE);

  // A buffer shorter than the rectangle is filled only as far as it goes.
  std::vector<uint8_t> small(4, 0xEE);
  tandy_get_image(0, 0, 2, 1, small);
  EXPECT_EQ(small, (std::vector<uint8_t>{2, 3, static_cast<uint8_t>(pattern(0, 0)), static_cast<uint8_t>(pattern(1, 0))}));
}

// A 3-row image of the given width, pixel (c, r) = (r * 7 + c * 3 + 2) % 16.
std::vector<uint8_t> test_image(int columns) {
  std::vector<uint8_t> image = {3, static_cast<uint8_t>(columns)};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < columns; ++c) image.push_back(static_cast<uint8_t>((r * 7 + c * 3 + 2) % 16));
  return image;
}

TEST_F(TandyTest, PutImageEveryActionAtOddAndEvenX) {
  struct Case {
    int16_t action;
    int (*combine)(int v, int screen);
  };
  const Case cases[] = {
      {PUT_OR, [](int v, int s) { return v | s; }},
      {PUT_AND, [](int v, int s) { return v & s; }},
      {PUT_INVERSE, [](int v, int) { return 15 - v; }},
      {PUT_COPY, [](int v, int) { return v; }},
      {PUT_XOR, [](int v, int s) { return v ^ s; }},
      {9, [](int v, int) { return v; }},  // unknown actions copy
  };
  std::vector<uint8_t> image = test_image(4);
  for (const Case& c : cases) {
    for (int x : {4, 5}) {
      SetUp();
      paint_pattern(16, 6);
      tandy_put_image(static_cast<int16_t>(x), 1, image, c.action);
      SCOPED_TRACE(testing::Message() << "action " << c.action << " x " << x);
      expect_region(16, 6, [&](int px, int py) {
        int col = px - x;
        int row = py - 1;
        if (col < 0 || col >= 4 || row < 0 || row >= 3) return pattern(px, py);
        return c.combine(image[2 + row * 4 + col], pattern(px, py));
      });
      EXPECT_EQ(tandy_colour, c.combine(image.back(), pattern(x + 3, 3)));
    }
  }
}

TEST_F(TandyTest, PutImageInverseUsesTheColourCountOfTheMode) {
  tandy_colours = 4;
  const std::vector<uint8_t> image = {1, 2, 1, 2};
  tandy_put_image(0, 0, image, PUT_INVERSE);
  EXPECT_EQ(get(0, 0), 2);
  EXPECT_EQ(get(1, 0), 1);
  EXPECT_EQ(tandy_colour, 1);
}

TEST_F(TandyTest, PutImageCopyMatchesThePixelPath) {
  for (int columns = 1; columns <= 6; ++columns) {
    for (int x : {4, 5}) {
      std::vector<uint8_t> image = test_image(columns);
      SetUp();
      paint_pattern(16, 6);
      tandy_put_image(static_cast<int16_t>(x), 2, image, PUT_COPY);
      std::vector<uint8_t> by_pixel = memory_copy();

      SetUp();
      paint_pattern(16, 6);
      tandy_put_image_copy(static_cast<int16_t>(x), 2, image);
      EXPECT_EQ(memory_copy(), by_pixel) << columns << " columns at x " << x;
    }
  }
}

TEST_F(TandyTest, PutImageCopyWritesWholeBytesAndLeavesItsColourWord) {
  const std::vector<uint8_t> image = {1, 4, 1, 2, 3, 4};
  // At x = 4: two whole bytes.
  tandy_put_image_copy(4, 0, image);
  EXPECT_EQ(video_memory()[2], 0x12);
  EXPECT_EQ(video_memory()[3], 0x34);
  // The colour word shifted in every pixel from the 7 it held: 71234h, low 16 bits.
  EXPECT_EQ(tandy_colour, 0x1234);

  // At x = 5: column 5 alone, 6 and 7 one byte, column 8 alone; the
  // neighbours 4 and 9 keep their colours.
  SetUp();
  video_memory()[2] = 0xAB;
  video_memory()[4] = 0xCD;
  tandy_put_image_copy(5, 0, image);
  EXPECT_EQ(video_memory()[2], 0xA1);
  EXPECT_EQ(video_memory()[3], 0x23);
  EXPECT_EQ(video_memory()[4], 0x4D);
  EXPECT_EQ(tandy_colour, 4);  // the even last column takes the last pixel
}

TEST_F(TandyTest, PutImagesWithNoDrawableCountsDrawNothing) {
  const std::vector<std::vector<uint8_t>> images = {
      {0x80, 1, 5},           // rows read -128
      {1, 0x80, 5},           // columns read -128
      {1, 0xFF, 5},           // columns read -1
      {0, 3, 5, 5, 5},        // no rows
      {2, 0, 5},              // no columns
      {2, 2, 5, 5, 5},        // shorter than its pixels
      {4},                    // shorter than its counts
  };
  for (const auto& image : images) {
    for (int x : {4, 5}) {
      SetUp();
      paint_pattern(16, 4);
      std::vector<uint8_t> before = memory_copy();
      tandy_put_image(static_cast<int16_t>(x), 1, image, PUT_COPY);
      tandy_put_image(static_cast<int16_t>(x), 1, image, PUT_XOR);
      tandy_put_image_copy(static_cast<int16_t>(x), 1, image);
      EXPECT_EQ(memory_copy(), before);
      EXPECT_EQ(tandy_colour, pattern(15, 3));  // the last colour the pattern set
    }
  }
}

TEST_F(TandyTest, PutImageCopyPartlyOffTheScreen) {
  std::vector<uint8_t> image = test_image(6);
  tandy_put_image_copy(317, 198, image);
  tandy_put_image_copy(-3, -1, image);
  // Only the on-screen pixels changed, and nothing wrapped to another row.
  EXPECT_EQ(get(317, 198), image[2]);
  EXPECT_EQ(get(319, 199), image[2 + 6 + 2]);
  EXPECT_EQ(get(0, 0), image[2 + 6 + 3]);
  EXPECT_EQ(get(2, 1), image[2 + 12 + 5]);
  int changed = 0;
  for (uint8_t b : video_memory()) changed += b != 0;
  EXPECT_LE(changed, 2 * 2 + 3 * 2);
}

TEST_F(TandyTest, CopyRowBytesStaysInsideTheRow) {
  paint_pattern(320, 9);
  std::vector<uint8_t> expected = memory_copy();
  for (size_t i = 150; i < 160; ++i) expected[byte_of(0, 0) + i] = expected[byte_of(0, 8) + i];
  tandy_copy_row_bytes(300, 0, 8, 200);
  EXPECT_EQ(memory_copy(), expected);
}

TEST_F(TandyTest, ScrollUp) {
  struct Case {
    int x1, y1, x2, y2, n;
  };
  const Case cases[] = {
      {3, 0, 12, 9, 1},   // odd first and even last column
      {4, 2, 11, 9, 3},   // whole bytes
      {5, 1, 5, 6, 2},    // one odd column
      {6, 1, 6, 6, 2},    // one even column
      {3, 0, 12, 9, 10},  // n = height
      {3, 0, 12, 9, 40},  // n above height
      {3, 0, 12, 9, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    paint_pattern(16, 12);
    tandy_set_colour(0x9);
    tandy_scroll_up(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                    static_cast<int16_t>(c.y2), static_cast<int16_t>(c.n));
    SCOPED_TRACE(testing::Message() << "scroll by " << c.n << " of " << c.x1 << ".." << c.x2);
    expect_region(16, 12, [&](int x, int y) {
      if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) return pattern(x, y);
      if (y + c.n > c.y2) return 0x9;
      return pattern(x, y + c.n);
    });
    EXPECT_EQ(tandy_colour, 0x9);
  }
}

TEST_F(TandyTest, ScrollByANegativeCountDoesNothing) {
  paint_pattern(16, 12);
  std::vector<uint8_t> before = memory_copy();
  tandy_scroll_up(3, 2, 12, 9, -2);
  EXPECT_EQ(memory_copy(), before);
}

// A window watching the screen copies it between two changes: no driver
// operation may change video memory outside one.
class SettledMemory : public ScreenWatcher {
 public:
  SettledMemory() : settled_(memory_copy()) {}
  void change_begins() override {
    if (depth_++ == 0 && memory_copy() != settled_) ++unseen_changes;
  }
  void change_ends(bool) override {
    if (--depth_ == 0) settled_ = memory_copy();
  }
  bool settled() const { return depth_ == 0 && memory_copy() == settled_; }
  int unseen_changes = 0;

 private:
  int depth_ = 0;
  std::vector<uint8_t> settled_;
};

TEST_F(TandyTest, EveryWriteToVideoMemoryIsMadeInsideAChange) {
  paint_pattern(16, 12);
  const std::vector<uint8_t> image = {2, 3, 1, 2, 3, 4, 5, 6};
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"set pixel", [] { set(3, 3, 14); }},
      {"put pair", [] { tandy_put_pair(4, 4, 0x5A); }},
      {"fill bytes", [] { tandy_fill_bytes(0, 9, 5, 0x33); }},
      {"filled rectangle", [] { tandy_rectangle(RECT_FILL, 1, 1, 9, 6); }},
      {"frame", [] { tandy_rectangle(RECT_BORDER, 2, 2, 8, 7); }},
      {"put image", [&] { tandy_put_image(5, 5, image, PUT_XOR); }},
      {"put image copy", [&] { tandy_put_image_copy(3, 1, image); }},
      {"copy row bytes", [] { tandy_copy_row_bytes(0, 0, 6, 5); }},
      {"scroll up", [] { tandy_scroll_up(1, 0, 12, 9, 2); }},
  };
  for (const auto& [what, operation] : operations) {
    SettledMemory watcher;
    install_screen_watcher(&watcher);
    const std::vector<uint8_t> before = memory_copy();
    operation();
    install_screen_watcher(nullptr);
    EXPECT_TRUE(memory_copy() != before) << what << " changed nothing: the case shows nothing";
    EXPECT_EQ(watcher.unseen_changes, 0) << what;
    EXPECT_TRUE(watcher.settled()) << what;
  }
}

}  // namespace
