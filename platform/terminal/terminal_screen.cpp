// The terminal screen: the stand-in's text screen as escape sequences, and
// the session's part that shows it, the same on every system.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/host/pc_characters.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr std::string_view START = "\x1b[0m\x1b[1;25r\x1b[H\x1b[2J";
constexpr std::string_view END = "\x1b[0m\x1b" "7\x1b[r\x1b" "8";

// PC colour numbers (blue 1, green 2, red 4) in the terminal's order (red 1,
// green 2, blue 4).
constexpr std::array<int, 8> ANSI_COLOUR{0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int last_row_shown(const StandInBios& screen) {
  for (int row = TEXT_ROWS - 1; row >= 0; --row) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      const TextCell& cell = screen.cell(row, column);
      if (cell.character != ' ' || cell.attribute != 0x07) return row;
    }
  }
  return -1;
}

// "ESC [ row ; 1 H" on the last row shown, then a line feed (which scrolls
// at the terminal's bottom).
size_t TerminalScreen::cursor_below_sequence(const StandInBios& screen, char (&buffer)[16]) {
  const int last_row = last_row_shown(screen);
  if (last_row < 0) {
    std::memcpy(buffer, "\x1b[H", 3);
    return 3;
  }
  const int row = last_row + 1;  // the terminal counts from 1
  size_t n = 0;
  buffer[n++] = '\x1b';
  buffer[n++] = '[';
  if (row >= 10) buffer[n++] = static_cast<char>('0' + row / 10);
  buffer[n++] = static_cast<char>('0' + row % 10);
  for (char c : {';', '1', 'H', '\n'}) buffer[n++] = c;
  return n;
}

// ---- The screen -----------------------------------------------------------------

std::string_view TerminalScreen::start_sequence() { return START; }
std::string_view TerminalScreen::end_sequence() { return END; }

std::string TerminalScreen::colours(uint8_t attribute) {
  if (attribute == 0x07) return "\x1b[0m";
  int foreground = attribute & 0x07;
  bool bright = (attribute & 0x08) != 0;
  int background = (attribute >> 4) & 0x07;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "\x1b[0;%d;%d%sm", (bright ? 90 : 30) + ANSI_COLOUR[foreground],
                40 + ANSI_COLOUR[background], (attribute & 0x80) != 0 ? ";5" : "");
  return buffer;
}

void TerminalScreen::move_to(int row, int column) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "\x1b[%d;%dH", std::clamp(row, 0, TEXT_ROWS - 1) + 1,
                std::clamp(column, 0, TEXT_COLUMNS - 1) + 1);
  out_ += buffer;
}

void TerminalScreen::use_attribute(uint8_t attribute) {
  if (attribute == attribute_) return;
  out_ += colours(attribute);
  attribute_ = attribute;
}

// Every byte of a text takes one column, as on the PC.
void TerminalScreen::show(uint8_t c) {
  if (c >= 32 && c < 127) {
    out_ += static_cast<char>(c);
  } else if (c >= 128 && unicode_) {
    out_ += pc_characters_in_utf8()[c - 128];
  } else {
    out_ += '?';
  }
}

void TerminalScreen::send() {
  if (!out_.empty()) writer_(out_);
  out_.clear();
}

void TerminalScreen::put(uint8_t c) {
  switch (c) {
    case '\r':
    case '\b':
    case '\a':
      out_ += static_cast<char>(c);
      return;
    case '\n':
      // A new row comes in the terminal's own colours, as the stand-in's.
      use_attribute(0x07);
      out_ += '\n';
      return;
    default:
      break;
  }
  int row = screen_.cursor_row();
  int column = screen_.cursor_column();
  use_attribute(screen_.cell(row, column).attribute);
  show(c);
  if (column == TEXT_COLUMNS - 1) {
    // The stand-in goes on to the next row at once (scrolling at the
    // bottom); the terminal would wait for the next character.
    use_attribute(0x07);
    out_ += "\r\n";
  }
}

void TerminalScreen::flush() { send(); }

void TerminalScreen::cursor_moved(int row, int column) {
  move_to(row, column);
  send();
}

void TerminalScreen::window_scrolled(int top, int left, int bottom, int right, int, uint8_t) {
  // The stand-in has the window's new cells; show them.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, TEXT_ROWS - 1);
  right = std::min(right, TEXT_COLUMNS - 1);
  for (int row = top; row <= bottom; ++row) {
    move_to(row, left);
    for (int column = left; column <= right; ++column) {
      const TextCell& cell = screen_.cell(row, column);
      use_attribute(cell.attribute);
      show(cell.character);
    }
  }
  use_attribute(0x07);
  move_to(screen_.cursor_row(), screen_.cursor_column());
  send();
}

// ---- The session's part the systems share --------------------------------------

void TerminalSession::start(std::unique_ptr<Keyboard> keyboard, std::unique_ptr<ShownScreen> screen) {
  keyboard_ = std::move(keyboard);
  screen_ = std::move(screen);
  bios_.set_observer(screen_.get());
  output_ = std::make_unique<TextScreenOutput>(bios_, *screen_);
  install_console_output(output_.get());
  install_keyboard(keyboard_.get());
  active_ = true;
}

void TerminalSession::stop() {
  install_keyboard(nullptr);
  install_console_output(nullptr);
  bios_.set_observer(nullptr);
}
