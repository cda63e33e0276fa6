#include "platform/machine/standin_bios.h"

#include <algorithm>

#include "platform/machine/screen_watch.h"
#include "platform/machine/video_memory.h"
#include "platform/machine/video_modes.h"

namespace {

constexpr uint8_t BLANK_ATTRIBUTE = 0x07;

// Character columns the BIOS reports for a mode: 80 for one the catalogue
// does not list.
uint8_t columns_of(uint8_t mode) {
  const VideoMode* m = video_mode(mode);
  return static_cast<uint8_t>(m != nullptr ? m->columns : 80);
}

}  // namespace

void StandInBios::int10h(BiosRegs& regs) {
  ScreenChange change(regs.ah() == VIDEO_SET_MODE);
  switch (regs.ah()) {
    case VIDEO_SET_MODE: {
      // A mode set clears the screen: the text screen and the graphics
      // memory alike, and homes the cursor.
      mode_ = regs.al();
      for (auto& row : screen_) row.fill(TextCell{});
      std::fill(video_memory().begin(), video_memory().end(), uint8_t{0});
      cursors_.fill(Cursor{});
      break;
    }
    case VIDEO_GET_MODE:
      regs.set_al(mode_);
      regs.set_ah(columns_of(mode_));
      regs.bx = static_cast<uint16_t>(regs.bx & 0x00FF);  // BH: page 0
      break;
    case VIDEO_SET_CURSOR:
      // Only the cursor of the page in BH moves (pages 0 to 7; any other
      // number names no page); the screen shows page 0's.  The cursor stays
      // on the screen: positions beyond it are taken to its last row or
      // column.
      if (regs.bh() >= TEXT_PAGES) break;
      cursors_[regs.bh()] = {std::min<int>(regs.dh(), TEXT_ROWS - 1), std::min<int>(regs.dl(), TEXT_COLUMNS - 1)};
      if (regs.bh() == 0 && observer_ != nullptr) observer_->cursor_moved(cursors_[0].row, cursors_[0].column);
      break;
    case VIDEO_SCROLL_UP: {
      int top = regs.ch();
      int left = regs.cl();
      int bottom = std::min<int>(regs.dh(), TEXT_ROWS - 1);
      int right = std::min<int>(regs.dl(), TEXT_COLUMNS - 1);
      if (top > bottom || left > right) break;
      int lines = regs.al();
      if (lines > bottom - top) lines = 0;  // the whole window goes
      scroll(top, left, bottom, right, lines, regs.bh());
      if (observer_ != nullptr) observer_->window_scrolled(top, left, bottom, right, lines, regs.bh());
      break;
    }
    default:
      break;
  }
}

void StandInBios::scroll(int top, int left, int bottom, int right, int lines, uint8_t attribute) {
  int keep = lines == 0 ? 0 : bottom - top + 1 - lines;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      screen_[row][column] = row - top < keep ? screen_[row + lines][column] : TextCell{' ', attribute};
    }
  }
}

void StandInBios::write_char(uint8_t c) {
  ScreenChange change;
  switch (c) {
    case '\r':
      cursors_[0].column = 0;
      return;
    case '\n':
      // The console's text streams end a line with a carriage return too.
      cursors_[0].column = 0;
      next_row();
      return;
    case '\b':
      if (cursors_[0].column > 0) --cursors_[0].column;
      return;
    case '\a':
      return;
    default:
      break;
  }
  screen_[cursors_[0].row][cursors_[0].column].character = c;
  if (++cursors_[0].column == TEXT_COLUMNS) {
    cursors_[0].column = 0;
    next_row();
  }
}

void StandInBios::next_row() {
  if (cursors_[0].row < TEXT_ROWS - 1) {
    ++cursors_[0].row;
  } else {
    scroll(0, 0, TEXT_ROWS - 1, TEXT_COLUMNS - 1, 1, BLANK_ATTRIBUTE);
  }
}

void StandInBios::reset() {
  BiosRegs regs;
  regs.set_al(3);
  int10h(regs);
}

StandInBios& standin_bios() {
  static StandInBios bios;
  return bios;
}
