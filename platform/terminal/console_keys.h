// The Windows console's key records decoded into the PC's raw codes, the
// same two-code keys the terminal decoder gives.  The decoding works on the
// record's plain fields, so it builds (and is fuzzed) on every system;
// console_keys_windows.cpp hands it the console's own records.
#pragma once

#include <cstdint>
#include <deque>

// The fields of a console input record that the decoding reads.
struct ConsoleKeyEvent {
  bool is_key = false;        // a key event (KEY_EVENT); every other kind gives nothing
  bool key_down = false;      // pressed, not released
  uint16_t repeat = 0;        // how many times the press repeats (0 counts as 1)
  uint16_t virtual_key = 0;   // the key's virtual-key code
  uint16_t character = 0;     // the character typed, UTF-16; 0 for none
  uint32_t control_state = 0; // the modifier flags (Shift, Ctrl, Alt, ...)
};

// The console's virtual-key codes and modifier flags that the decoding
// singles out, with the values Windows gives them.
namespace console_key {
inline constexpr uint16_t VKEY_BACK = 0x08;
inline constexpr uint16_t VKEY_TAB = 0x09;
inline constexpr uint16_t VKEY_RETURN = 0x0D;
inline constexpr uint16_t VKEY_MENU = 0x12;  // Alt
inline constexpr uint16_t VKEY_ESCAPE = 0x1B;
inline constexpr uint16_t VKEY_PRIOR = 0x21;
inline constexpr uint16_t VKEY_NEXT = 0x22;
inline constexpr uint16_t VKEY_END = 0x23;
inline constexpr uint16_t VKEY_HOME = 0x24;
inline constexpr uint16_t VKEY_LEFT = 0x25;
inline constexpr uint16_t VKEY_UP = 0x26;
inline constexpr uint16_t VKEY_RIGHT = 0x27;
inline constexpr uint16_t VKEY_DOWN = 0x28;
inline constexpr uint16_t VKEY_INSERT = 0x2D;
inline constexpr uint16_t VKEY_DEL = 0x2E;
inline constexpr uint16_t VKEY_F1 = 0x70;
inline constexpr uint16_t VKEY_F12 = 0x7B;
inline constexpr uint16_t VKEY_OEM_1 = 0xBA;       // ;
inline constexpr uint16_t VKEY_OEM_PLUS = 0xBB;    // =
inline constexpr uint16_t VKEY_OEM_COMMA = 0xBC;   // ,
inline constexpr uint16_t VKEY_OEM_MINUS = 0xBD;   // -
inline constexpr uint16_t VKEY_OEM_PERIOD = 0xBE;  // .
inline constexpr uint16_t VKEY_OEM_2 = 0xBF;       // /
inline constexpr uint16_t VKEY_OEM_3 = 0xC0;       // `
inline constexpr uint16_t VKEY_OEM_4 = 0xDB;       // [
inline constexpr uint16_t VKEY_OEM_5 = 0xDC;       // backslash
inline constexpr uint16_t VKEY_OEM_6 = 0xDD;       // ]
inline constexpr uint16_t VKEY_OEM_7 = 0xDE;       // '

inline constexpr uint32_t FLAG_RIGHT_ALT = 0x0001;
inline constexpr uint32_t FLAG_LEFT_ALT = 0x0002;
inline constexpr uint32_t FLAG_RIGHT_CTRL = 0x0004;
inline constexpr uint32_t FLAG_LEFT_CTRL = 0x0008;
inline constexpr uint32_t FLAG_SHIFT = 0x0010;
}  // namespace console_key

// Appends the raw codes of one console key record to codes: a character
// as its code-page-437 code, an extended key as 0 and its scan code (F1 to
// F12 and the cursor block alone and with Shift, Ctrl and Alt; Alt with a
// letter, digit or punctuation key; Shift+Tab), as many times as the record
// repeats it.  A release, a modifier alone, a character the PC does not
// have and anything that is no key give nothing; the character typed as Alt
// and keypad digits comes with the release of Alt.
void decode_console_key(const ConsoleKeyEvent& event, std::deque<uint8_t>& codes);
