// The Windows console's keys: recorded input records and the PC's codes
// they give, as the terminal decoder's tests give recorded bytes.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/terminal/console_keys_windows.h"

namespace {

using Codes = std::vector<int>;

// A key's record as the console reports it.
INPUT_RECORD key(bool down, WORD virtual_key, wchar_t character, DWORD state = 0, WORD repeat = 1) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeat;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

INPUT_RECORD press(WORD virtual_key, wchar_t character = 0, DWORD state = 0) {
  return key(true, virtual_key, character, state);
}

Codes decode(const std::vector<INPUT_RECORD>& records) {
  std::deque<uint8_t> codes;
  for (const INPUT_RECORD& r : records) decode_console_input(r, codes);
  return Codes(codes.begin(), codes.end());
}

constexpr DWORD SHIFT = 0x0010;       // SHIFT_PRESSED
constexpr DWORD CTRL = 0x0008;        // LEFT_CTRL_PRESSED
constexpr DWORD ALT = 0x0002;         // LEFT_ALT_PRESSED
constexpr DWORD RIGHT_ALT = 0x0001;   // RIGHT_ALT_PRESSED (AltGr with CTRL)
constexpr DWORD ENHANCED = 0x0100;    // ENHANCED_KEY (the grey keys)

TEST(ConsoleKeys, ExtendedKeysGiveZeroAndTheirScanCodes) {
  struct Case {
    const char* name;
    INPUT_RECORD record;
    Codes codes;
  };
  const std::vector<Case> cases = {
      {"F1", press(0x70), {0, 59}},
      {"F10", press(0x79), {0, 68}},
      {"Shift+F1", press(0x70, 0, SHIFT), {0, 84}},
      {"Ctrl+F2", press(0x71, 0, CTRL), {0, 95}},
      {"Alt+F10", press(0x79, 0, ALT), {0, 113}},
      {"F11", press(0x7A), {0, 133}},
      {"Alt+F12", press(0x7B, 0, ALT), {0, 140}},
      {"Up", press(0x26, 0, ENHANCED), {0, 72}},
      {"Down", press(0x28), {0, 80}},
      {"Left", press(0x25), {0, 75}},
      {"Right", press(0x27), {0, 77}},
      {"Home", press(0x24), {0, 71}},
      {"End", press(0x23), {0, 79}},
      {"PageUp", press(0x21), {0, 73}},
      {"PageDown", press(0x22), {0, 81}},
      {"Insert", press(0x2D), {0, 82}},
      {"Delete", press(0x2E), {0, 83}},
      {"Ctrl+Left", press(0x25, 0, CTRL | ENHANCED), {0, 115}},
      {"Ctrl+PageUp", press(0x21, 0, CTRL), {0, 132}},
      {"Alt+Up", press(0x26, 0, ALT), {0, 152}},
      {"Shift+Up is Up", press(0x26, 0, SHIFT), {0, 72}},
      {"Shift+Tab", press(0x09, L'\t', SHIFT), {0, 15}},
      {"Alt+A", press('A', L'a', ALT), {0, 0x1E}},
      {"Alt+Z", press('Z', L'z', ALT), {0, 0x2C}},
      {"Alt+1", press('1', L'1', ALT), {0, 120}},
      {"Alt+=", press(0xBB, L'=', ALT), {0, 131}},
      {"Alt+Backspace", press(0x08, L'\b', ALT), {0, 14}},
      {"Alt+Enter", press(0x0D, L'\r', ALT), {0, 28}},
      {"Ctrl+2", press('2', 0, CTRL), {0, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode({c.record}), c.codes) << c.name;
}

TEST(ConsoleKeys, CharactersAndControlKeysGiveOneCode) {
  EXPECT_EQ(decode({press('A', L'a'), press('A', L'A', SHIFT)}), Codes({'a', 'A'}));
  EXPECT_EQ(decode({press(0x1B, 0x1B)}), Codes({27}));
  EXPECT_EQ(decode({press(0x08, L'\b')}), Codes({8}));
  EXPECT_EQ(decode({press(0x09, L'\t')}), Codes({9}));
  EXPECT_EQ(decode({press(0x0D, L'\r')}), Codes({13}));
  // Ctrl with a letter: its control code, as the console gives it.
  EXPECT_EQ(decode({press('C', 0x03, CTRL), press('Z', 0x1A, CTRL)}), Codes({3, 26}));
  // The PC's own characters come as their code-page-437 codes.
  EXPECT_EQ(decode({press(0xDE, L'\u00e4'), press(0xBA, L'\u00c7'), press(0, L'\u2592')}), Codes({0x84, 0x80, 0xB1}));
  // AltGr (right Alt with Ctrl) types the character it gives.
  EXPECT_EQ(decode({press('Q', L'@', RIGHT_ALT | CTRL)}), Codes({'@'}));
}

TEST(ConsoleKeys, RepeatsCountAndReleasesModifiersAndOtherEventsGiveNothing) {
  EXPECT_EQ(decode({key(true, 'X', L'x', 0, 3)}), Codes({'x', 'x', 'x'}));
  EXPECT_EQ(decode({key(true, 0x70, 0, 0, 2)}), Codes({0, 59, 0, 59}));
  // Releases, Shift, Ctrl and Alt alone, a character the PC lacks: nothing.
  EXPECT_EQ(decode({key(false, 'A', L'a'), press(0x10, 0, SHIFT), press(0x11, 0, CTRL), press(0x12, 0, ALT),
                    press(0, L'\u20ac')}),
            Codes({}));
  INPUT_RECORD mouse{};
  mouse.EventType = MOUSE_EVENT;
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  EXPECT_EQ(decode({mouse, focus}), Codes({}));
  // Alt held while digits are typed on the keypad: the character comes with
  // the release of Alt.
  EXPECT_EQ(decode({press(0x12, 0, ALT), press(0x61, 0, ALT), press(0x63, 0, ALT), key(false, 0x12, L'\u00fc')}),
            Codes({0x81}));
}

}  // namespace
