// The terminal driver's escape sequences against a stand-in screen, and the
// console output path.
#include <gtest/gtest.h>

#include <string>

#include "doubles.h"
#include "platform/machine/console_io.h"
#include "platform/machine/standin_bios.h"
#include "platform/terminal/terminal.h"

namespace {

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { bios.set_observer(&terminal); }

  void set_cursor(int row, int column) {
    BiosRegs regs;
    regs.set_ah(0x02);
    regs.dx = static_cast<uint16_t>(row << 8 | column);
    bios.int10h(regs);
  }
  void blank(int top, int left, int bottom, int right, uint8_t attribute) {
    BiosRegs regs;
    regs.set_ah(0x06);
    regs.bx = static_cast<uint16_t>(attribute << 8);
    regs.cx = static_cast<uint16_t>(top << 8 | left);
    regs.dx = static_cast<uint16_t>(bottom << 8 | right);
    bios.int10h(regs);
  }
  // Console output as console_write drives it: each byte to the terminal,
  // then onto the stand-in.
  void write(std::string_view text) {
    for (char c : text) {
      terminal.put(static_cast<uint8_t>(c));
      bios.write_char(static_cast<uint8_t>(c));
    }
    terminal.flush();
  }

  StandInBios bios;
  std::string sent;
  TerminalScreen terminal{bios, [this](std::string_view bytes) { sent += bytes; }};
};

TEST_F(Screen, CursorPlacementIsCursorPositioning) {
  set_cursor(5, 10);
  EXPECT_EQ(sent, "\x1b[6;11H");
  sent.clear();
  set_cursor(200, 200);  // the stand-in keeps it on the screen
  EXPECT_EQ(sent, "\x1b[25;80H");
}

TEST_F(Screen, ABlankedWindowIsRepaintedInItsColours) {
  set_cursor(7, 7);
  sent.clear();
  blank(1, 3, 2, 4, 0x1F);
  EXPECT_EQ(sent, "\x1b[2;4H\x1b[0;97;44m  \x1b[3;4H  \x1b[0m\x1b[8;8H");
}

TEST_F(Screen, TextTakesTheColoursOfTheCellsItLandsOn) {
  blank(0, 0, 0, 1, 0x4E);
  sent.clear();
  write("ab\x1b" "c");
  // Yellow on red for the two blanked cells, then the plain colours; the
  // Escape of the text is shown, not sent.
  EXPECT_EQ(sent, "\x1b[0;93;41mab\x1b[0m?c");
  EXPECT_EQ(bios.cursor_column(), 4);
}

TEST_F(Screen, PcCharactersAsUtf8WhereTheTerminalTakesIt) {
  write("\x82\xc9\xdb");
  EXPECT_EQ(sent, "???");
  sent.clear();
  TerminalScreen unicode(bios, [this](std::string_view bytes) { sent += bytes; }, true);
  for (char c : std::string_view("\x82\xc9\xdb\x01")) unicode.put(static_cast<uint8_t>(c));
  unicode.flush();
  EXPECT_EQ(sent, "\u00e9\u2554\u2588?");  // e acute, a double corner, a full block; a control code
}

TEST_F(Screen, TheLastColumnGoesOnToTheNextRowAtOnce) {
  set_cursor(3, 79);
  sent.clear();
  write("x");
  EXPECT_EQ(sent, "x\r\n");
  EXPECT_EQ(bios.cursor_row(), 4);
  EXPECT_EQ(bios.cursor_column(), 0);
}

TEST(TerminalColours, PcAttributesAsTerminalColours) {
  EXPECT_EQ(TerminalScreen::colours(0x07), "\x1b[0m");
  EXPECT_EQ(TerminalScreen::colours(0x1F), "\x1b[0;97;44m");
  EXPECT_EQ(TerminalScreen::colours(0x4E), "\x1b[0;93;41m");
  EXPECT_EQ(TerminalScreen::colours(0x70), "\x1b[0;30;47m");
  EXPECT_EQ(TerminalScreen::colours(0x8A), "\x1b[0;92;40;5m");
  EXPECT_EQ(TerminalScreen::colours(0x00), "\x1b[0;30;40m");
}

TEST(ConsoleOutput, EveryWriteLandsOnTheStandInAndIsFlushed) {
  RecordedOutput out;
  TextScreenOutput screen(standin_bios(), out);
  install_console_output(&screen);
  standin_bios().reset();
  console_write("ab");
  console_write_char('c');
  console_printf("%s-%d", "de", 7);
  console_write("\r\nz");
  install_console_output(nullptr);
  EXPECT_EQ(out.writes(), (std::vector<std::string>{"ab", "c", "de-7", "\r\nz"}));
  EXPECT_EQ(out.unflushed(), "");
  std::string row0;
  for (int column = 0; column < 6; ++column) row0 += static_cast<char>(standin_bios().cell(0, column).character);
  EXPECT_EQ(row0, "abcde-");
  EXPECT_EQ(standin_bios().cell(1, 0).character, 'z');
  EXPECT_EQ(standin_bios().cursor_row(), 1);
  EXPECT_EQ(standin_bios().cursor_column(), 1);
}

}  // namespace
