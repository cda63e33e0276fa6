// Golden screenshots of the display layer drawing into both back ends, and
// of the text screen.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "display/display.h"
#include "golden.h"
#include "platform/picture/screenshot.h"
#include "screens.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"

namespace {

// The BIOS and the adapter are shared between tests, so both are reset before each one; a mode or
// picture left behind would show in the next screenshot. TextScreen sets no mode and relies on
// this state.
class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tandy_backend = 0;
    install_machine();
    standin_bios().reset();
    software_adapter().reset();
  }
  void TearDown() override {
    tandy_backend = 0;
    uninstall_machine();
  }
};

// The same scene in whatever back end is active: a grid of colours, frames
// and a copy of one corner put back with each action.
void draw_scene(int16_t colours) {
  for (int16_t c = 0; c < colours && c < 256; ++c) {
    // Sixteen blocks to a row, 12 columns and 8 rows apart. Colour 255 starts at 188, 128 and ends
    // at 198, 134, inside the frame drawn below.
    int16_t x = static_cast<int16_t>(8 + (c % 16) * 12);
    int16_t y = static_cast<int16_t>(8 + (c / 16) * 8);
    display_set_colour(c);
    display_rectangle(RECT_FILL, x, y, static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 6));
  }
  display_set_colour(static_cast<int16_t>(colours - 1));
  display_rectangle(RECT_BORDER, 4, 4, 203, 139);
  // Two diagonals that cross at 240, 40 when i is 30; with 4 colours the pattern repeats after
  // four pixels.
  for (int16_t i = 0; i < 60; ++i) {
    display_set_colour(static_cast<int16_t>(i % colours));
    display_set_pixel(static_cast<int16_t>(210 + i), static_cast<int16_t>(10 + i));
    display_set_pixel(static_cast<int16_t>(270 - i), static_cast<int16_t>(10 + i));
  }
  std::array<uint8_t, 2048> image{};
  display_get_image(8, 8, 31, 31, image);
  for (int16_t action = PUT_OR; action <= PUT_XOR; ++action) {
    // The copies are 24 columns wide but only 20 apart, so each one after the first also combines
    // with the last four columns of its neighbour.
    display_put_image(static_cast<int16_t>(212 + action * 20), 150, image, action);
  }
}

TEST_F(ScreensTest, LibraryBackEndInMode19) {
  display_set_mode(19);
  draw_scene(256);
  EXPECT_TRUE(matches_golden("display", "library-mode19", machine_screenshot()));
}

TEST_F(ScreensTest, LibraryBackEndInMode4) {
  display_set_mode(4);
  draw_scene(4);
  EXPECT_TRUE(matches_golden("display", "library-mode4", machine_screenshot()));
}

TEST_F(ScreensTest, TandyBackEndInMode9) {
  // Set before the mode, so that the mode set itself goes to the driver.
  tandy_backend = 1;
  display_set_mode(9);
  draw_scene(16);
  EXPECT_TRUE(matches_golden("display", "tandy-mode9", machine_screenshot()));
}

TEST_F(ScreensTest, TextScreen) {
  auto write_at = [](int row, int column, const std::string& text) {
    BiosRegs regs;
    regs.set_ah(0x02);
    regs.dx = static_cast<uint16_t>((row << 8) | column);
    bios_int10h(regs);
    for (char c : text) standin_bios().write_char(static_cast<uint8_t>(c));
  };
  write_at(0, 0, "\xC9" + std::string(30, '\xCD') + "\xBB");
  write_at(1, 0, "\xBA Every printable character:   \xBA");
  write_at(2, 0, "\xC8" + std::string(30, '\xCD') + "\xBC");
  std::string ascii;
  for (int c = 0x20; c < 0x7F; ++c) ascii += static_cast<char>(c);
  // These are 95 characters, more than an 80-column row holds, so the next text starts at row 6.
  write_at(4, 0, ascii);
  write_at(6, 0, "\xDA\xC4\xC2\xC4\xBF \xB0\xB1\xB2\xDB\xDC\xDF\xDD\xDE \x01\x80");
  write_at(7, 0, "\xC3\xC4\xC5\xC4\xB4 \xD5\xCD\xD1\xCD\xB8 \xD6\xC4\xD2\xC4\xB7");
  write_at(8, 0, "\xC0\xC4\xC1\xC4\xD9 \xD4\xCD\xCF\xCD\xBE \xD3\xC4\xD0\xC4\xBD \xCC\xCE\xB9\xCB\xCA\xC6\xD8\xB5\xC7\xD7\xB6");
  BiosRegs regs;
  // Function 06h blanks the window from row 10, column 2 to row 12, column 40 with attribute 1Eh.
  // It has to come before the text at row 11, which it would otherwise wipe.
  regs.set_ah(0x06);
  regs.bx = 0x1E00;
  regs.cx = (10 << 8) | 2;
  regs.dx = (12 << 8) | 40;
  bios_int10h(regs);
  write_at(11, 4, "Yellow on blue");
  EXPECT_TRUE(matches_golden("display", "text-screen", machine_screenshot()));
}

}  // namespace
