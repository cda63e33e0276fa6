// The kit's text screen on a Windows console, drawn through the console's
// own functions rather than escape sequences, so that it shows right in
// every console: Windows Terminal, the classic console window, consoles
// without virtual-terminal processing.
//
// ConsoleScreen keeps 80 x 25 cells of the console's buffer in step with the
// stand-in BIOS's text screen: after every write, cursor placement and
// blanked or scrolled window, the cells that differ from what the console
// shows are written with their characters and attributes, and the console's
// cursor goes where page 0's is.  No cell of the console outside those 80 x
// 25 is touched, and no text acts on the console: the cells take characters,
// never control codes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host/wide_windows.h"
#include "platform/machine/standin_bios.h"
#include "platform/terminal/terminal.h"

// The console's attribute for a PC text attribute.  The bits are the same:
// foreground blue 1, green 2, red 4, intensity 8; background blue 16, green
// 32, red 64; the PC's blink (128) is the console's bright background, as
// on a PC with blinking turned off, since no console blinks.
WORD console_attribute(uint8_t attribute);

// The character a console cell shows for one of the PC's: 32 to 126 as
// themselves, 128 to 255 as code page 437 has them, "?" for the control
// codes (0 to 31 and 127), as on a terminal.
wchar_t console_character(uint8_t c);

class ConsoleScreen : public ShownScreen {
 public:
  // Shows `screen` in the cells of the console buffer `output` whose top
  // left is `origin`, drawing all of them at once (the screen cleared, as a
  // terminal's is).
  ConsoleScreen(const StandInBios& screen, HANDLE output, COORD origin);

  // Console output: the bell rings at once; the text is drawn when the
  // write ends (flush), once the stand-in has it.
  void put(uint8_t c) override;
  void flush() override;

  void cursor_moved(int row, int column) override;
  void window_scrolled(int top, int left, int bottom, int right, int lines, uint8_t attribute) override;

  // Where a program that ends without having put its cursor below its last
  // line leaves it (Ctrl+C, exit()), so that the shell's prompt does not
  // start over the screen's text: the start of the line below the lowest
  // row of `screen` that shows anything, the console scrolling when that is
  // its last line; the top left of the screen when nothing shows.
  static void put_cursor_below(const StandInBios& screen, HANDLE output, COORD origin);

 private:
  // Draws what differs from what the console shows, and places the cursor.
  void show();

  const StandInBios& screen_;
  HANDLE output_;
  COORD origin_;
  // What the console's cells show, as written to them.
  std::array<std::array<CHAR_INFO, TEXT_COLUMNS>, TEXT_ROWS> shown_{};
  bool all_shown_ = false;
};
