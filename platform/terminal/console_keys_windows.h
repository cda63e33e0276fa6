// The Windows console's keyboard: its input records decoded into the PC's
// raw codes, the same two-code keys the terminal decoder gives.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/host/wide_windows.h"
#include "platform/machine/keyboard.h"

// Appends the raw codes of one console input record to codes, as
// decode_console_key (console_keys.h) gives them for the record's fields.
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
