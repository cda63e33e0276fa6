// The PC keyboard on a terminal: the keys come as byte sequences, which the
// terminal keyboard decodes into the PC's codes, with the terminal's own
// description from terminfo where it has one and the common xterm sequences
// besides.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/machine/keyboard.h"

// Terminal byte sequences and the raw codes each one stands for (one code
// for a character, 0 and the scan code for an extended key).
using KeyMap = std::map<std::string, std::string>;

// What a terminal sends and wants: its key sequences, and the sequences that
// switch its keypad into the mode those key sequences are sent in and back.
struct TerminalKeys {
  KeyMap keys;
  std::string keypad_on;
  std::string keypad_off;
};

// The common xterm sequences (normal and application cursor mode, the
// modifier forms for Shift, Ctrl and Alt, Alt+key as Escape and the key).
KeyMap xterm_key_map();
// The xterm sequences overlaid with those of the terminal's description in
// terminfo; name nullptr or empty, or a terminal terminfo does not know,
// gives the xterm sequences alone.
TerminalKeys terminal_keys(const char* name);

// Turns the bytes a terminal sends into raw codes.  Bytes that begin a
// longer known sequence are held back until the rest comes or the terminal
// goes quiet (expire()): a lone Escape is Escape.  Control sequences that
// stand for no key are dropped whole.  unicode: the terminal sends UTF-8, so
// a byte above 127 is part of a character, never a code by itself; the
// characters the map knows (the PC's own) give their codes, and the others,
// which no key of the PC's gives, are dropped whole.
class KeyDecoder {
 public:
  explicit KeyDecoder(KeyMap keys, bool unicode = false) : keys_(std::move(keys)), unicode_(unicode) {}

  void feed(uint8_t byte);
  // Nothing more came for a while: what is held back stands for itself.
  void expire();
  bool holding() const { return !held_.empty(); }
  bool has_code() const { return !codes_.empty(); }
  // The next decoded code; false when there is none yet.
  bool next(uint8_t& code);

 private:
  void decode(bool quiet);
  bool begins_longer_sequence() const;

  KeyMap keys_;
  bool unicode_;
  std::string held_;
  std::deque<uint8_t> codes_;
};

// How long a terminal may pause inside a key's sequence.
constexpr int ESCAPE_WAIT_MS = 50;

// The keyboard over a terminal (or any stream) on a file descriptor.  The
// terminal's mode is the caller's (see terminal.h); this only reads.  When
// the input ends for good, no key can ever come: the program ends (status 1).
class TerminalKeyboard : public Keyboard {
 public:
  // escape_wait_ms: how long the terminal may pause inside a sequence;
  // unicode: the terminal sends UTF-8 (see KeyDecoder).
  TerminalKeyboard(int fd, KeyMap keys, int escape_wait_ms = ESCAPE_WAIT_MS, bool unicode = false)
      : fd_(fd), decoder_(std::move(keys), unicode), escape_wait_ms_(escape_wait_ms) {}

  uint8_t read_raw() override;
  bool key_waiting() override;

 private:
  enum class Fill { GOT, QUIET, ENDED };
  Fill fill(int timeout_ms);

  int fd_;
  KeyDecoder decoder_;
  int escape_wait_ms_;
};
