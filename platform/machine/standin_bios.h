// The stand-in for the machine's video BIOS: the active video mode and an
// 80 x 25 text screen of characters and attributes, kept in memory.
//
// Function 00h sets the mode (clearing the text screen and video memory), 0Fh
// reports it (AL mode, AH columns, BH page), 02h places the cursor of the
// page in BH, 06h scrolls a window up (AL = 0 blanks it) with the attribute
// in BH.  As on the PC there is one cursor for each of the eight text pages;
// page 0 is the one shown, and the one output lands at.  A
// terminal can watch the text screen through a TextScreenObserver, so that
// what the kit's programs do to it shows on a real terminal.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/console_io.h"
#include "platform/machine/video_bios.h"

// Text pages, each with a cursor of its own.
constexpr int TEXT_PAGES = 8;

struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};

class TextScreenObserver {
 public:
  virtual ~TextScreenObserver() = default;
  virtual void cursor_moved(int row, int column) = 0;
  // The window's rows top..bottom and columns left..right moved up by lines
  // (0: blanked), the freed cells taking attribute.
  virtual void window_scrolled(int top, int left, int bottom, int right, int lines, uint8_t attribute) = 0;
};

class StandInBios : public VideoBios {
 public:
  void int10h(BiosRegs& regs) override;

  uint8_t mode() const { return mode_; }
  // Page 0's cursor: where output lands and the cursor the screen shows.
  int cursor_row() const { return cursors_[0].row; }
  int cursor_column() const { return cursors_[0].column; }
  // The cursor of any of the eight pages (0 to 7).
  int cursor_row(int page) const { return cursors_[page].row; }
  int cursor_column(int page) const { return cursors_[page].column; }
  const TextCell& cell(int row, int column) const { return screen_[row][column]; }
  // Text written at the cursor, as the console's output lands on the screen:
  // printable characters advance the cursor, "\r", "\n" and "\b" move it,
  // and the screen scrolls at the bottom.
  void write_char(uint8_t c);

  void set_observer(TextScreenObserver* observer) { observer_ = observer; }
  // Back to the state of a machine just started: mode 3, blank screen.
  void reset();

 private:
  void scroll(int top, int left, int bottom, int right, int lines, uint8_t attribute);
  void next_row();

  struct Cursor {
    int row = 0;
    int column = 0;
  };

  uint8_t mode_ = 3;
  std::array<Cursor, TEXT_PAGES> cursors_{};
  std::array<std::array<TextCell, TEXT_COLUMNS>, TEXT_ROWS> screen_{};
  TextScreenObserver* observer_ = nullptr;
};

// The machine's stand-in, which a program installs in main().
StandInBios& standin_bios();

// Console output onto the stand-in's text screen: every byte goes to the
// output behind it (a terminal, a test's recorder) and then lands on the
// screen at the cursor, so that the cursor follows the text as the BIOS's
// does.
class TextScreenOutput : public ConsoleOutput {
 public:
  TextScreenOutput(StandInBios& screen, ConsoleOutput& behind) : screen_(screen), behind_(behind) {}
  void put(uint8_t c) override {
    behind_.put(c);
    screen_.write_char(c);
  }
  void flush() override { behind_.flush(); }

 private:
  StandInBios& screen_;
  ConsoleOutput& behind_;
};
