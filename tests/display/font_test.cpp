// Bitmap font text: loading, measuring, drawing, centring, labels and
// padding, with a small test font and with the kit's own font.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "display/display.h"
#include "platform/picture/png_image.h"
#include "platform/picture/screenshot.h"
#include "screens.h"
#include "platform/machine/video_memory.h"
#include "e2e.h"
#include "golden.h"

namespace {

// The font file as the kit has it, written out: 128 glyphs of 9 bytes, seven
// row masks and a signed 16-bit width.
constexpr int GLYPHS = 128;
constexpr int GLYPH_SIZE = 9;
constexpr int FILE_SIZE = GLYPHS * GLYPH_SIZE;

using Pixel = std::tuple<int, int, int>;  // x, y, colour

// A graphics library that keeps the pixels it is asked to set, in the colour
// then current, and writes down every other call.
struct PixelRecorder : GraphicsLibrary {
  int16_t colour = 0;
  std::set<Pixel> pixels;
  std::vector<std::string> calls;

  int16_t set_video_mode(int16_t) override { return 1; }
  void get_video_config(VideoInfo&) override {}
  void set_colour(int16_t c) override {
    colour = c;
    calls.push_back("colour " + std::to_string(c));
  }
  void set_pixel(int16_t x, int16_t y) override {
    if (calls.empty() || calls.back() != "pixels") calls.push_back("pixels");
    pixels.insert({x, y, colour});
  }
  int16_t get_pixel(int16_t, int16_t) override { return 0; }
  void rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    char line[64];
    std::snprintf(line, sizeof line, "rectangle %d %d %d %d %d", control, x1, y1, x2, y2);
    calls.emplace_back(line);
  }
  void clear_screen(int16_t) override {}
  int32_t image_size(int16_t, int16_t, int16_t, int16_t) override { return 0; }
  void get_image(int16_t, int16_t, int16_t, int16_t, std::span<uint8_t>) override {}
  void put_image(int16_t, int16_t, std::span<const uint8_t>, int16_t) override {}
};

// The test font: a few glyphs whose pixels are easy to name.
//   'A'  width 3: row 0 columns 0 and 2, row 6 columns 0 to 2
//   '.'  width 1: row 6 column 0 (one pixel on the baseline)
//   'g'  width -2: row 0 column 0, row 6 column 1 (a descender)
//   '_'  width 4: row 6 all four columns
//   'W'  width 10: row 3 column 7 only (columns 8 and 9 repeat column 7)
//   ' '  width 3, blank; the fill characters 1Ch, 1Dh, 1Eh widths 0, 1, 2
std::vector<uint8_t> test_font() {
  std::vector<uint8_t> font(FILE_SIZE, 0);
  auto glyph = [&](unsigned char code, int16_t width, std::initializer_list<std::pair<int, uint8_t>> rows) {
    uint8_t* g = font.data() + code * GLYPH_SIZE;
    for (auto [r, mask] : rows) g[r] = mask;
    g[7] = static_cast<uint8_t>(width & 0xFF);
    g[8] = static_cast<uint8_t>((width >> 8) & 0xFF);
  };
  glyph('A', 3, {{0, 0b101}, {6, 0b111}});
  glyph('.', 1, {{6, 0b1}});
  glyph('g', -2, {{0, 0b01}, {6, 0b10}});
  glyph('_', 4, {{6, 0b1111}});
  glyph('W', 10, {{3, 0x80}});
  glyph(' ', 3, {});
  glyph(0x1C, 0, {});
  glyph(0x1D, 1, {});
  glyph(0x1E, 2, {});
  return font;
}

std::string kit_font_path() { return std::string(ZAN_BUILD_DIR) + "/" + "VQFONTS.7x5"; }

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(load_font_from(dir.write("test.fnt", test_font()).c_str()), 1);
    install_graphics_library(&recorder);
    tandy_backend = 0;
    text_scale_x = 1;
    text_scale_y = 1;
  }
  void TearDown() override {
    install_graphics_library(nullptr);
    tandy_backend = 0;
    text_scale_x = 0;
    text_scale_y = 0;
  }
  void scale(int sx, int sy) {
    text_scale_x = static_cast<int16_t>(sx);
    text_scale_y = static_cast<int16_t>(sy);
  }
  std::set<Pixel> drawn(int x, int y, const std::string& text, int colour = 5) {
    recorder.pixels.clear();
    display_set_colour(static_cast<int16_t>(colour));
    EXPECT_EQ(draw_text(static_cast<int16_t>(x), static_cast<int16_t>(y), text), 0);
    return recorder.pixels;
  }

  e2e::TempDir dir;
  PixelRecorder recorder;
};

TEST_F(FontTest, LoadFontFromTheCurrentDirectory) {
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  e2e::TempDir other;
  ASSERT_EQ(::chdir(other.path().c_str()), 0);

  // Missing: the message, no newline after it, and the table as it was.
  testing::internal::CaptureStdout();
  EXPECT_EQ(load_font(), 0);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFont file not found!");
  EXPECT_EQ(text_width("A"), 4);

  std::vector<uint8_t> font = test_font();
  font['A' * GLYPH_SIZE + 7] = 6;
  other.write("VQFONTS.7x5", font);
  testing::internal::CaptureStdout();
  EXPECT_EQ(load_font(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(text_width("A"), 7);
  ASSERT_EQ(::chdir(here), 0);
}

TEST_F(FontTest, ShortFileKeepsTheGlyphsItDoesNotReach) {
  // Zeros for the codes 0 to 40h only: 'A' (41h) keeps its width, '.' loses it.
  std::vector<uint8_t> head(0x41 * GLYPH_SIZE, 0);
  EXPECT_EQ(load_font_from(dir.write("short.fnt", head).c_str()), 1);
  EXPECT_EQ(text_width("A"), 4);
  EXPECT_EQ(text_width("."), 1);  // width 0, spacing only
}

TEST_F(FontTest, TextWidth) {
  struct Case {
    int sx;
    std::string text;
    int width;
  };
  const Case cases[] = {
      {1, "", 0},
      {1, "A", 4},
      {1, "A.", 6},
      {1, "_ _", 4 + 3 + 1 + 4},  // only the space adds a spacing column
      {1, "__", 8},
      {1, "g", 3},                 // a descender measures its absolute width
      {1, "\x1C\x1D\x1E", 1 + 2 + 3},
      {2, "A.", 12},
      {2, "_ _", 24},
      {1, "A\xC8\xFF.", 6},       // codes 128 and up measure nothing
      {1, std::string("A\0A", 3), 4},  // the text ends at its NUL
      {0, "AAAA", 0},
  };
  for (const Case& c : cases) {
    text_scale_x = static_cast<int16_t>(c.sx);
    EXPECT_EQ(text_width(c.text), c.width) << "\"" << c.text << "\" at scale " << c.sx;
  }
}

TEST_F(FontTest, DrawAtBothScales) {
  // One baseline pixel: a 2 x 2 block at scale 2, stretched in one direction
  // at mixed scales.
  EXPECT_EQ(drawn(10, 20, "."), (std::set<Pixel>{{10, 20, 5}}));
  scale(2, 2);
  EXPECT_EQ(drawn(10, 20, "."), (std::set<Pixel>{{10, 20, 5}, {11, 20, 5}, {10, 21, 5}, {11, 21, 5}}));
  scale(2, 1);
  EXPECT_EQ(drawn(10, 20, "."), (std::set<Pixel>{{10, 20, 5}, {11, 20, 5}}));
  scale(1, 2);
  EXPECT_EQ(drawn(10, 20, "."), (std::set<Pixel>{{10, 20, 5}, {10, 21, 5}}));

  // 'A' at scale 1: top row at y - 6, bottom row on the baseline.
  scale(1, 1);
  EXPECT_EQ(drawn(10, 20, "A", 9),
            (std::set<Pixel>{{10, 14, 9}, {12, 14, 9}, {10, 20, 9}, {11, 20, 9}, {12, 20, 9}}));
  // At scale 2 the rows are 2 apart, starting 12 above the baseline.
  scale(2, 2);
  std::set<Pixel> big = drawn(10, 20, "A", 9);
  EXPECT_EQ(big.size(), 5u * 4);
  EXPECT_TRUE(big.count({10, 8, 9}) && big.count({11, 9, 9}) && big.count({14, 8, 9}) && big.count({15, 9, 9}));
  EXPECT_TRUE(big.count({14, 20, 9}) && big.count({15, 21, 9}));
  EXPECT_FALSE(big.count({12, 8, 9}));
}

TEST_F(FontTest, DescendersDropTwoRowsPerScale) {
  EXPECT_EQ(drawn(0, 20, "g"), (std::set<Pixel>{{0, 16, 5}, {1, 22, 5}}));
  scale(2, 2);
  EXPECT_EQ(drawn(0, 20, "g"), (std::set<Pixel>{{0, 12, 5}, {1, 12, 5}, {0, 13, 5}, {1, 13, 5},
                                               {2, 24, 5}, {3, 24, 5}, {2, 25, 5}, {3, 25, 5}}));
}

TEST_F(FontTest, SpacingAndUnderscores) {
  auto columns = [](const std::set<Pixel>& pixels) {
    std::set<int> xs;
    for (auto [x, y, c] : pixels) xs.insert(x);
    return xs;
  };
  // Underscores join; the dot after them follows directly.
  EXPECT_EQ(columns(drawn(0, 20, "__.")), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Every other character is followed by one spacing column.
  EXPECT_EQ(columns(drawn(0, 20, ". .")), (std::set<int>{0, 6}));
  scale(2, 1);
  EXPECT_EQ(columns(drawn(0, 20, "..")), (std::set<int>{0, 1, 4, 5}));
  // Codes 128 and up draw nothing and take no room.
  scale(1, 1);
  EXPECT_EQ(columns(drawn(0, 20, ".\x80\xFE.")), (std::set<int>{0, 2}));
}

TEST_F(FontTest, ColumnsBeyondTheEighthRepeatIt) {
  std::set<int> xs;
  for (auto [x, y, c] : drawn(0, 20, "W")) {
    EXPECT_EQ(y, 17);
    xs.insert(x);
  }
  EXPECT_EQ(xs, (std::set<int>{7, 8, 9}));
}

TEST_F(FontTest, WidthsAndPositionsWrapAsSixteenBitWords) {
  // A glyph 32767 columns wide at scale 32767 advances 32767 * 32768 pixels:
  // 8000h in a 16-bit word.  Three of them measure 8000h and are drawn at
  // 0, 8000h and 0 again.
  std::vector<uint8_t> font = test_font();
  font['M' * GLYPH_SIZE + 3] = 0x01;
  font['M' * GLYPH_SIZE + 7] = 0xFF;
  font['M' * GLYPH_SIZE + 8] = 0x7F;
  ASSERT_EQ(load_font_from(dir.write("wide.fnt", font).c_str()), 1);
  scale(32767, 1);
  EXPECT_EQ(text_width("MMM"), -32768);
  EXPECT_EQ(drawn(0, 20, "MMM"), (std::set<Pixel>{{0, 17, 5}, {-32768, 17, 5}}));
}

TEST_F(FontTest, TandyDrawTextIsUnscaledAndGoesToVideoMemory) {
  std::fill(video_memory().begin(), video_memory().end(), uint8_t{0});
  scale(2, 2);
  tandy_backend = 0;
  tandy_set_colour(0xC);
  EXPECT_EQ(tandy_draw_text(10, 20, "Ag"), 0);
  EXPECT_TRUE(recorder.pixels.empty());
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (tandy_get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) == 0xC) lit.insert({x, y});
  EXPECT_EQ(lit, (std::set<std::pair<int, int>>{{10, 14}, {12, 14}, {10, 20}, {11, 20}, {12, 20},
                                                {14, 16}, {15, 22}}));
}

TEST_F(FontTest, CentreText) {
  EXPECT_EQ(centre_text(0, 99, std::string(10, '.')), 39);   // 20 pixels
  EXPECT_EQ(centre_text(0, 99, std::string(60, '.')), 0);    // 120 pixels: left
  EXPECT_EQ(centre_text(50, 150, std::string(50, '.')), 50); // exactly the span
  EXPECT_EQ(centre_text(10, 20, ""), 15);
}

TEST_F(FontTest, LabelCutsTheTextAndDrawsItsBox) {
  std::string text = "AAAAAAAAAA";
  EXPECT_EQ(draw_label(10, 30, text, 5, 40), 0);
  EXPECT_EQ(text, "AAAAAAA");  // 7 x 4 pixels end at column 37; an eighth would end at 41
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"colour 0", "rectangle 3 5 24 40 32", "colour 7", "pixels"}));
  int rightmost = 0;
  for (auto [x, y, c] : recorder.pixels) {
    EXPECT_EQ(c, 7);
    rightmost = std::max(rightmost, x);
  }
  EXPECT_EQ(rightmost, 36);

  // At scale 2 the cut measures at scale 2 and the box grows with it.
  recorder.calls.clear();
  recorder.pixels.clear();
  scale(2, 2);
  text = "AAAA";
  EXPECT_EQ(draw_label_inverse(10, 30, text, 5, 40), 0);
  EXPECT_EQ(text, "AAA");  // a fourth 8-pixel letter would end at column 41
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"colour 7", "rectangle 3 5 18 40 34", "colour 0", "pixels"}));
  for (auto [x, y, c] : recorder.pixels) EXPECT_EQ(c, 0);

  // An empty text, or one cut to nothing, still gets its box.
  recorder.calls.clear();
  scale(1, 1);
  text = "A";
  EXPECT_EQ(draw_label(38, 30, text, 30, 40), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"colour 0", "rectangle 3 30 24 40 32", "colour 7"}));

  // A text whose measured width ends exactly on box_right stays whole; one
  // column further and it loses its last character.
  text = "AAAAAAAA";
  draw_label(13, 30, text, 5, 40);
  EXPECT_EQ(text, "AAAAAAA");
  draw_label(14, 30, text, 5, 40);
  EXPECT_EQ(text, "AAAAAA");
}

TEST_F(FontTest, LabelInTheTandyBackEnd) {
  // The box is a driver rectangle (columns box_left + 1 to box_right - 1,
  // rows y - 6 to y + 2) and the text is unscaled; the cut still measures at
  // the host's scale.
  tandy_backend = 1;
  scale(2, 1);
  std::fill(video_memory().begin(), video_memory().end(), uint8_t{0x33});
  std::string text = "AAAA";
  EXPECT_EQ(draw_label_inverse(10, 20, text, 8, 30), 0);
  EXPECT_EQ(text, "AA");  // two 8-pixel letters end at column 25, a third at 33
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(tandy_colour, 0);
  for (int y = 10; y <= 24; ++y) {
    for (int x = 6; x <= 32; ++x) {
      int expected = 3;
      if (x >= 9 && x <= 29 && y >= 14 && y <= 22) expected = 7;
      bool top = y == 14 && (x == 10 || x == 12 || x == 14 || x == 16);
      bool bottom = y == 20 && x >= 10 && x <= 16 && x != 13;
      if (top || bottom) expected = 0;
      ASSERT_EQ(tandy_get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), expected) << x << ", " << y;
    }
  }
}

TEST_F(FontTest, PadToWidthChoosesItsFills) {
  struct Case {
    int sx;
    int gap;
    std::string fills;
  };
  const std::string F1 = "\x1C", F2 = "\x1D", F3 = "\x1E";
  const Case cases[] = {
      {1, 1, F1},
      {1, 3, F1 + F1 + F1},
      {1, 5, F2 + F1 + F1 + F1},
      {1, 7, F3 + F2 + F1 + F1},
      {1, 10, F3 + F3 + F2 + F1 + F1},
      {2, 9, " " + F1},        // 9 is not above 6 x 2: a space
      {2, 13, F3 + F3 + F1},   // 13 is: code 1Eh
      {2, 12, " " + F2},
  };
  for (const Case& c : cases) {
    text_scale_x = static_cast<int16_t>(c.sx);
    // "A" and the tail "." leave exactly gap pixels between them.
    int left = 20;
    int right = left + text_width("A") + c.gap + text_width(".") - 1;
    std::string text = "A";
    std::string& result = pad_to_width(static_cast<int16_t>(left), static_cast<int16_t>(right), text, ".");
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, "A" + c.fills + ".") << "gap " << c.gap << " at scale " << c.sx;
  }
}

TEST_F(FontTest, PadToWidthCutsATextTooWide) {
  std::string text = "AAAAA";
  pad_to_width(0, 11, text, "..");  // room for 12 - 4 = 8 pixels of text
  EXPECT_EQ(text, "AA..");
  text = "AAAAA";
  pad_to_width(0, 9, text, "..");   // room for 6: one A and two fills
  EXPECT_EQ(text, "A\x1C\x1C..");
  text = "AAAAA";
  pad_to_width(0, 2, text, "..");   // no room at all
  EXPECT_EQ(text, "..");
}

TEST_F(FontTest, PadToWidthStopsAtTheLengthLimit) {
  const std::string tail(10, '.');
  std::string text;
  pad_to_width(0, 30000, text, tail);
  EXPECT_EQ(text.size(), 79u);
  EXPECT_EQ(text.substr(69), tail);
  EXPECT_EQ(std::count(text.begin(), text.begin() + 69, '\x1E'), 69);

  // A text already at the limit still gets one fill when it is too narrow.
  text = std::string(75, '.');
  pad_to_width(0, 30000, text, tail);
  EXPECT_EQ(text, std::string(75, '.') + "\x1E" + tail);

  // A tail of more than 79 characters makes the unsigned limit wrap round:
  // the fills go on until the width is reached.
  const std::string long_tail(85, '.');
  text = "A";
  pad_to_width(0, static_cast<int16_t>(text_width("A") + 20 + text_width(long_tail) - 1), text, long_tail);
  EXPECT_EQ(text, "A\x1E\x1E\x1E\x1E\x1E\x1D\x1C\x1C\x1C" + long_tail);
}

// ---- The kit's font -------------------------------------------------------

class KitFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(load_font_from(kit_font_path().c_str()), 1);
    text_scale_x = 1;
    text_scale_y = 1;
  }
  void TearDown() override {
    text_scale_x = 0;
    text_scale_y = 0;
  }
  static int width_of(unsigned char code) {
    std::string one(1, static_cast<char>(code));
    return text_width(one) - (code == '_' ? 0 : 1);
  }
};

TEST_F(KitFontTest, FileAndWidths) {
  std::FILE* f = std::fopen(kit_font_path().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(FILE_SIZE + 1);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  ASSERT_EQ(got, static_cast<size_t>(FILE_SIZE));

  const std::string descenders = "gjpqy";
  for (int code = 0; code < GLYPHS; ++code) {
    auto width = static_cast<int16_t>(bytes[code * GLYPH_SIZE + 7] | bytes[code * GLYPH_SIZE + 8] << 8);
    bool printable = code >= 0x21 && code <= 0x7E;
    bool descender = descenders.find(static_cast<char>(code)) != std::string::npos;
    EXPECT_EQ(width < 0, descender) << "code " << code;
    if (printable) {
      EXPECT_GE(std::abs(width), 1) << "code " << code;
      EXPECT_LE(std::abs(width), 8) << "code " << code;
      bool any = false;
      for (int r = 0; r < 7; ++r) any = any || bytes[code * GLYPH_SIZE + r] != 0;
      EXPECT_TRUE(any) << "code " << code << " has no pixels";
    }
  }
  // The fill characters and the space are blanks of increasing width.
  EXPECT_EQ(width_of(0x1C), 0);
  EXPECT_EQ(width_of(0x1D), 1);
  EXPECT_EQ(width_of(0x1E), 2);
  EXPECT_EQ(width_of(' '), 3);
  for (int code : {0x1C, 0x1D, 0x1E, 0x20})
    for (int r = 0; r < 7; ++r) EXPECT_EQ(bytes[code * GLYPH_SIZE + r], 0) << "code " << code;
}

TEST_F(KitFontTest, MeasuresAndCentresText) {
  EXPECT_EQ(text_width("Hello"), 5 + 4 + 1 + 1 + 4 + 5);
  EXPECT_EQ(text_width("gypsy"), 5 + 5 + 5 + 5 + 5);
  text_scale_x = 2;
  EXPECT_EQ(text_width("Hello"), 2 * 20);
  EXPECT_EQ(centre_text(0, 319, "Hello"), 139);
}

TEST_F(KitFontTest, PaddingIsExactAtScaleOne) {
  for (int gap = 1; gap <= 40; ++gap) {
    std::string text = "Name";
    int right = 10 + text_width("Name") + gap + text_width("12") - 1;
    pad_to_width(10, static_cast<int16_t>(right), text, "12");
    EXPECT_EQ(text_width(text), right - 10 + 1) << "gap " << gap;
  }
}

// ---- Golden pictures --------------------------------------------------------

namespace golden {

// A few labels, scaled text, padding and the whole font, drawn through the
// display layer in the back end the test chose.
void draw_scene() {
  text_scale_x = 1;
  text_scale_y = 1;
  display_set_colour(1);
  display_rectangle(RECT_FILL, -1, 0, 320, 199);

  std::string label = "Treasure room";
  draw_label(10, 16, label, 4, 150);
  label = "A label far too long for its box";
  draw_label_inverse(10, 32, label, 4, 100);
  label = "Gold: 250, keys_and_maps";
  draw_label(160, 32, label, 156, 315);

  display_set_colour(14);
  draw_text(4, 52, "The quick brown fox jumps over the lazy dog.");
  draw_text(4, 64, "Pack my box with five dozen liquor jugs!");

  text_scale_x = 2;
  text_scale_y = 2;
  display_set_colour(12);
  draw_text(4, 92, "Gypsy queen");
  text_scale_y = 1;
  display_set_colour(11);
  draw_text(180, 92, "Wide 42");
  text_scale_x = 1;

  // Padded to span columns 4 to 150 exactly, inside a frame one pixel wider.
  display_set_colour(8);
  display_rectangle(RECT_BORDER, 3, 102, 151, 112);
  display_set_colour(10);
  std::string row = "Sword of light";
  draw_text(4, 109, pad_to_width(4, 150, row, "12 gp"));
  row = "Name";
  display_set_colour(15);
  draw_text(4, 126, pad_to_width(4, 150, row, "______"));

  std::string all;
  for (int c = 0x20; c < 0x7F; ++c) all.push_back(static_cast<char>(c));
  display_set_colour(7);
  draw_text(4, 150, all.substr(0, 48));
  draw_text(4, 164, all.substr(48));
}

}  // namespace golden

class GoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_machine();
    ASSERT_EQ(load_font_from(kit_font_path().c_str()), 1);
  }
  void TearDown() override {
    display_set_mode(-1);
    uninstall_machine();
    tandy_backend = 0;
    text_scale_x = 0;
    text_scale_y = 0;
  }
};

TEST_F(GoldenTest, LabelsInTandyMode9) {
  tandy_backend = 1;
  EXPECT_EQ(display_set_mode(9), 9);
  golden::draw_scene();
  EXPECT_TRUE(matches_golden("display", "font_mode9", machine_screenshot()));
}

TEST_F(GoldenTest, LabelsInMode19) {
  tandy_backend = 0;
  ASSERT_NE(display_set_mode(19), 0);
  golden::draw_scene();
  EXPECT_TRUE(matches_golden("display", "font_mode19", machine_screenshot()));
}

}  // namespace
