// The scan codes of the PC keys that come as 0 and a second code, alone and
// with Shift, Ctrl and Alt, as the PC's keyboard BIOS gives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A key and the codes it gives alone and with Shift, Ctrl and Alt.  Shift
// leaves the grey cursor keys as they are.  (KEY_..., since windows.h has
// DELETE for itself.)
struct PcKey {
  uint8_t plain;
  uint8_t shift;
  uint8_t ctrl;
  uint8_t alt;
};

inline constexpr PcKey KEY_UP{72, 72, 141, 152};
inline constexpr PcKey KEY_DOWN{80, 80, 145, 160};
inline constexpr PcKey KEY_LEFT{75, 75, 115, 155};
inline constexpr PcKey KEY_RIGHT{77, 77, 116, 157};
inline constexpr PcKey KEY_HOME{71, 71, 119, 151};
inline constexpr PcKey KEY_END{79, 79, 117, 159};
inline constexpr PcKey KEY_PAGE_UP{73, 73, 132, 153};
inline constexpr PcKey KEY_PAGE_DOWN{81, 81, 118, 161};
inline constexpr PcKey KEY_INSERT{82, 82, 146, 162};
inline constexpr PcKey KEY_DELETE{83, 83, 147, 163};
inline constexpr uint8_t SHIFT_TAB = 15;

// The two codes such a key gives: 0, then its scan code.
inline std::string extended(uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// F1 to F12.
constexpr PcKey function_key(int n) {
  if (n <= 10) {
    uint8_t i = static_cast<uint8_t>(n - 1);
    return {static_cast<uint8_t>(59 + i), static_cast<uint8_t>(84 + i), static_cast<uint8_t>(94 + i),
            static_cast<uint8_t>(104 + i)};
  }
  uint8_t i = static_cast<uint8_t>(n - 11);
  return {static_cast<uint8_t>(133 + i), static_cast<uint8_t>(135 + i), static_cast<uint8_t>(137 + i),
          static_cast<uint8_t>(139 + i)};
}

// Alt with a letter: the letter key's scan code, a to z.
inline constexpr std::string_view LETTER_SCAN_CODES =
    "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15\x2c";

// Alt with a digit or punctuation key (and Tab).
struct AltKey {
  char key;
  uint8_t scan_code;
};
inline constexpr std::array<AltKey, 22> ALT_KEYS{{
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127},
    {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26}, {']', 27}, {';', 39}, {'\'', 40},
    {'`', 41}, {'\\', 43}, {',', 51}, {'.', 52}, {'/', 53}, {'\t', 165},
}};
