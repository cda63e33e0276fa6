// The Windows console's keyboard: its input records decoded into the PC's
// raw codes, the same two-code keys the terminal decoder gives.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/host/wide_windows.h"
#include "platform/machine/keyboard.h"

// Appends the raw codes of one console input record to codes: a character
// as its code-page-437 code, an extended key as 0 and its scan code (F1 to
// F12 and the cursor block alone and with Shift, Ctrl and Alt; Alt with a
// letter, digit or punctuation key; Shift+Tab), as many times as the record
// repeats it.  A release, a modifier alone, a character the PC does not
// have and anything that is no key give nothing; the character typed as Alt
// and keypad digits comes with the release of Alt.
void decode_console_input(const INPUT_RECORD& record, std::deque<uint8_t>& codes);

// The keyboard over a console's input.  When the console's input is gone,
// no key can ever come: the program ends (status 1).
class ConsoleKeyboard : public Keyboard {
 public:
  explicit ConsoleKeyboard(HANDLE input) : input_(input) {}

  uint8_t read_raw() override;
  bool key_waiting() override;

 private:
  void read_record();

  HANDLE input_;
  std::deque<uint8_t> codes_;
};
