// Console and keyboard routines: keys, the cursor, screen rows, a yes/no
// question, a pause, a delay and a line editor over a field of underscores.
#include <array>
#include <cstring>

#include "conlib/conlib.h"
#include "platform/host/clock.h"
#include "platform/machine/console_io.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/video_bios.h"

namespace {

constexpr int16_t KEY_BACKSPACE = 8;
constexpr int16_t KEY_ENTER = 13;
constexpr int16_t KEY_ESCAPE = 27;
constexpr int16_t KEY_SPACE = 32;
constexpr int16_t KEY_LEFT = 194;

constexpr size_t LINE_LENGTH = 79;           // print_line never writes the 80th column
constexpr size_t INPUT_BUFFER_SIZE = 82;     // input_line's working buffer
constexpr int16_t INPUT_WIDTH_MAX = INPUT_BUFFER_SIZE - 1;

constexpr const char* ERASE = "\b_\b";
constexpr const char* PAUSE_PROMPT = "Press SPACE to continue";

// The key code of every extended key, by its second code.  Alt+letter is 200
// plus the letter's place in the alphabet; 200 itself is never given.
constexpr std::array<int16_t, 133> EXTENDED_KEYS = [] {
  std::array<int16_t, 133> keys{};
  keys[15] = 130;                                                        // Shift+Tab
  for (int i = 0; i < 10; ++i) keys[59 + i] = static_cast<int16_t>(131 + i);   // F1..F10
  for (int i = 0; i < 10; ++i) keys[84 + i] = static_cast<int16_t>(141 + i);   // Shift+F1..F10
  for (int i = 0; i < 10; ++i) keys[94 + i] = static_cast<int16_t>(151 + i);   // Ctrl+F1..F10
  for (int i = 0; i < 10; ++i) keys[104 + i] = static_cast<int16_t>(161 + i);  // Alt+F1..F10
  for (int i = 0; i < 10; ++i) keys[120 + i] = static_cast<int16_t>(171 + i);  // Alt+1..9, Alt+0
  keys[130] = 181;  // Alt+minus
  keys[131] = 182;  // Alt+equals
  keys[114] = 183;  // Ctrl+PrtSc
  keys[115] = 184;  // Ctrl+Left
  keys[116] = 185;  // Ctrl+Right
  keys[117] = 186;  // Ctrl+End
  keys[119] = 187;  // Ctrl+Home
  keys[118] = 188;  // Ctrl+PgDn
  keys[132] = 189;  // Ctrl+PgUp
  keys[71] = 190;   // Home
  keys[79] = 191;   // End
  keys[72] = 192;   // Up
  keys[80] = 193;   // Down
  keys[75] = 194;   // Left
  keys[77] = 195;   // Right
  keys[73] = 196;   // PgUp
  keys[81] = 197;   // PgDn
  keys[82] = 198;   // Ins
  keys[83] = 199;   // Del
  // Alt+letter, the keyboard's rows from Q, A and Z.
  constexpr std::string_view top_row = "QWERTYUIOP";
  constexpr std::string_view middle_row = "ASDFGHJKL";
  constexpr std::string_view bottom_row = "ZXCVBNM";
  for (size_t i = 0; i < top_row.size(); ++i) keys[16 + i] = static_cast<int16_t>(200 + top_row[i] - 'A' + 1);
  for (size_t i = 0; i < middle_row.size(); ++i) keys[30 + i] = static_cast<int16_t>(200 + middle_row[i] - 'A' + 1);
  for (size_t i = 0; i < bottom_row.size(); ++i) keys[44 + i] = static_cast<int16_t>(200 + bottom_row[i] - 'A' + 1);
  return keys;
}();

uint8_t low_byte(int16_t value) { return static_cast<uint8_t>(value & 0xFF); }

uint16_t word(int16_t high, int16_t low) { return static_cast<uint16_t>(low_byte(high) << 8 | low_byte(low)); }

// The first reading plus a count, with the wrap-around of 32-bit arithmetic.
int32_t add_seconds(int32_t start, int16_t seconds) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(static_cast<int32_t>(seconds)));
}

}  // namespace

int16_t read_key() {
  uint8_t code = keyboard().read_raw();
  if (code != 0) return code;
  uint8_t second = keyboard().read_raw();
  // Second codes beyond the table are keys the kit does not know, like the
  // unlisted ones inside it.
  return second < EXTENDED_KEYS.size() ? EXTENDED_KEYS[second] : 0;
}

void set_cursor(int16_t page, int16_t row, int16_t column) {
  BiosRegs regs;
  regs.set_ah(VIDEO_SET_CURSOR);
  regs.bx = static_cast<uint16_t>(low_byte(page) << 8);
  regs.dx = word(row, column);
  bios_int10h(regs);
}

void clear_window(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attribute) {
  BiosRegs regs;
  regs.set_ah(VIDEO_SCROLL_UP);
  regs.set_al(0);  // the whole window
  regs.bx = static_cast<uint16_t>(low_byte(attribute) << 8);
  regs.cx = word(top, left);
  regs.dx = word(bottom, right);
  bios_int10h(regs);
  set_cursor(0, top, left);
}

void print_line(int16_t row, std::string_view text) {
  set_cursor(0, row, 0);
  std::string line(text.substr(0, LINE_LENGTH));
  while (line.size() < LINE_LENGTH) line += " ";
  console_write(line);
  // Behind the text; a text longer than the row leaves the cursor at the
  // row's last column, behind the 79 characters written.
  set_cursor(0, row, static_cast<int16_t>(text.size() < LINE_LENGTH ? text.size() : LINE_LENGTH));
}

int16_t print_at(int16_t column, int16_t row, std::string_view text) {
  set_cursor(0, row, column);
  console_write(text);
  return 0;
}

int16_t ask_yes_no() {
  for (;;) {
    int16_t key = read_key();
    if (key > 97) key = static_cast<int16_t>(key - 32);
    if (key == 'Y' || key == 'N') return key;
  }
}

int16_t wait_seconds(int16_t seconds) {
  Clock& clock = calendar_clock();
  int32_t until = add_seconds(clock.now_seconds(), seconds);
  while (clock.now_seconds() < until) {
  }
  return 0;
}

int16_t back_space(int16_t count) {
  for (int16_t i = 0; i < count; ++i) console_write_char('\b');
  return 0;
}

int16_t erase_back(int16_t count) {
  for (int16_t i = 0; i < count; ++i) console_write(ERASE);
  return 0;
}

int16_t input_line(std::string& text, int16_t width) {
  // The field holds what the working buffer holds, its end mark aside.
  if (width > INPUT_WIDTH_MAX) width = INPUT_WIDTH_MAX;
  std::array<char, INPUT_BUFFER_SIZE> typed_text{};

  for (int16_t i = 0; i < width; ++i) console_write_char('_');
  back_space(width);

  int16_t typed = 0;
  int16_t key = 0;
  do {
    key = read_key();
    if (key >= 32 && key <= 122) {
      if (typed < width) {
        typed_text[static_cast<size_t>(typed++)] = static_cast<char>(key);
        console_write_char(static_cast<char>(key));
      }
    } else if (key == KEY_BACKSPACE || key == KEY_LEFT) {
      if (typed > 0) {
        erase_back(1);
        --typed;
      }
    } else if (key == KEY_ESCAPE) {
      erase_back(typed);
      typed = 0;
    }
  } while (key != KEY_ENTER && key != KEY_ESCAPE);
  typed_text[static_cast<size_t>(typed)] = '\0';

  size_t shown = 0;
  if (key == KEY_ENTER) {
    text = typed_text.data();
    shown = static_cast<size_t>(typed);
  } else {
    console_printf("%s", text.c_str());
    shown = std::strlen(text.c_str());
  }
  for (size_t i = shown; i < static_cast<size_t>(width > 0 ? width : 0); ++i) console_write_char(' ');
  return static_cast<int16_t>(std::strlen(text.c_str()));
}

int16_t flush_keys() {
  Keyboard& keys = keyboard();
  while (keys.key_waiting()) keys.read_raw();
  return 0;
}

int16_t wait_space() {
  console_write(PAUSE_PROMPT);
  Keyboard& keys = keyboard();
  while (keys.read_raw() != KEY_SPACE) {
  }
  return 0;
}
