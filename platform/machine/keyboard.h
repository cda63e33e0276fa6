// The PC keyboard as the kit's programs read it: raw character codes, one at
// a time, without echo, where an extended key (a function key, a cursor key,
// an Alt combination) arrives as 0 and then its PC scan code.
//
// A program that reads keys installs its keyboard in main() (the terminal's,
// see platform/terminal); tests install a queue of codes.
#pragma once

#include <cstdint>

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // One raw code, waiting until one comes.
  virtual uint8_t read_raw() = 0;
  // Whether a code is waiting to be read.
  virtual bool key_waiting() = 0;
};

// The keyboard installed; none installed is a mistake of the program.
Keyboard& keyboard();
// Installs a keyboard; nullptr leaves none.
void install_keyboard(Keyboard* keyboard);
