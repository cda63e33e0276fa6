#include "platform/terminal/console_screen_windows.h"

#include <algorithm>
#include <string>

#include "platform/host/pc_characters.h"

namespace {

// The PC's characters 128 to 255 as the console's wide characters.
const std::array<wchar_t, 128>& pc_characters_in_wide() {
  static const std::array<wchar_t, 128> characters = [] {
    std::array<wchar_t, 128> table{};
    const std::array<std::string, 128>& utf8 = pc_characters_in_utf8();
    for (size_t i = 0; i < table.size(); ++i) {
      const std::wstring wide = wide_from_utf8(utf8[i]);
      table[i] = wide.size() == 1 ? wide[0] : L'?';
    }
    return table;
  }();
  return characters;
}

bool same(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

// Writes text through the console's own processing (the bell, a line end).
void write_processed(HANDLE output, const wchar_t* text, DWORD length) {
  DWORD written = 0;
  WriteConsoleW(output, text, length, &written, nullptr);
}

}  // namespace

WORD console_attribute(uint8_t attribute) { return attribute; }

wchar_t console_character(uint8_t c) {
  if (c >= 32 && c < 127) return static_cast<wchar_t>(c);
  if (c >= 128) return pc_characters_in_wide()[c - 128];
  return L'?';
}

ConsoleScreen::ConsoleScreen(const StandInBios& screen, HANDLE output, COORD origin)
    : screen_(screen), output_(output), origin_(origin) {
  show();
}

void ConsoleScreen::put(uint8_t c) {
  if (c == '\a') write_processed(output_, L"\a", 1);
}

void ConsoleScreen::flush() { show(); }

void ConsoleScreen::cursor_moved(int, int) { show(); }

void ConsoleScreen::window_scrolled(int, int, int, int, int, uint8_t) { show(); }

void ConsoleScreen::show() {
  // The smallest rectangle holding every cell that changed.
  int top = TEXT_ROWS;
  int bottom = -1;
  int left = TEXT_COLUMNS;
  int right = -1;
  for (int row = 0; row < TEXT_ROWS; ++row) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      const TextCell& cell = screen_.cell(row, column);
      CHAR_INFO wanted{};
      wanted.Char.UnicodeChar = console_character(cell.character);
      wanted.Attributes = console_attribute(cell.attribute);
      CHAR_INFO& shown = shown_[row][column];
      if (all_shown_ && same(shown, wanted)) continue;
      shown = wanted;
      top = std::min(top, row);
      bottom = std::max(bottom, row);
      left = std::min(left, column);
      right = std::max(right, column);
    }
  }
  if (bottom >= 0) {
    // The console clips the rectangle to its buffer.
    SMALL_RECT region{static_cast<SHORT>(origin_.X + left), static_cast<SHORT>(origin_.Y + top),
                      static_cast<SHORT>(origin_.X + right), static_cast<SHORT>(origin_.Y + bottom)};
    const bool written = WriteConsoleOutputW(output_, &shown_[0][0], COORD{TEXT_COLUMNS, TEXT_ROWS},
                                             COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, &region);
    // Not drawn: all of it again next time.
    all_shown_ = written;
  }
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + screen_.cursor_column()),
                                          static_cast<SHORT>(origin_.Y + screen_.cursor_row())});
}

void ConsoleScreen::put_cursor_below(const StandInBios& screen, HANDLE output, COORD origin) {
  const int last_row = last_row_shown(screen);
  if (last_row < 0) {
    SetConsoleCursorPosition(output, origin);
    return;
  }
  // On the last row shown, then a line end, which scrolls the console at the
  // bottom of its buffer.
  SetConsoleCursorPosition(output, COORD{0, static_cast<SHORT>(origin.Y + last_row)});
  write_processed(output, L"\n", 1);
}
