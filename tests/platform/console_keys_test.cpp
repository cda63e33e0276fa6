// The Windows console's key records decoded from their plain fields, on
// every system (the Windows keyboard hands the console's records to the
// same decoding: console_keys_windows_test.cpp).
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/terminal/console_keys.h"

namespace {

using Codes = std::vector<int>;

// The console's own values: virtual-key codes and modifier flags.
constexpr uint32_t SHIFT = 0x0010;
constexpr uint32_t CTRL = 0x0008;
constexpr uint32_t ALT = 0x0002;
// Set together with CTRL, as Windows reports AltGr: Q with both gives its character '@' and no
// leading 0, while A with ALT gives 0 and 0x1E.
constexpr uint32_t RIGHT_ALT = 0x0001;

// The defaults make a plain press: no modifier held, sent once. is_key is set to true here, so a
// record of another kind has to clear it afterwards.
ConsoleKeyEvent key(bool down, uint16_t virtual_key, uint16_t character, uint32_t state = 0, uint16_t repeat = 1) {
  ConsoleKeyEvent event;
  event.is_key = true;
  event.key_down = down;
  event.repeat = repeat;
  event.virtual_key = virtual_key;
  event.character = character;
  event.control_state = state;
  return event;
}

// The queue is new for each call, so the result holds one record's codes and nothing left from an
// earlier one. Widened to int, they compare directly with literals such as 0x84.
Codes decode(const ConsoleKeyEvent& event) {
  std::deque<uint8_t> codes;
  decode_console_key(event, codes);
  return Codes(codes.begin(), codes.end());
}

TEST(ConsoleKeyEvents, GiveThePcsCodes) {
  const struct {
    const char* name;
    ConsoleKeyEvent event;
    Codes codes;
  } cases[] = {
      {"F1", key(true, 0x70, 0), {0, 59}},
      {"Shift+F12", key(true, 0x7B, 0, SHIFT), {0, 136}},
      {"Ctrl+Left", key(true, 0x25, 0, CTRL), {0, 115}},
      {"Alt+Delete", key(true, 0x2E, 0, ALT), {0, 163}},
      {"Alt+A", key(true, 'A', 'a', ALT), {0, 0x1E}},
      {"Alt+/", key(true, 0xBF, '/', ALT), {0, 53}},
      {"Shift+Tab", key(true, 0x09, '\t', SHIFT), {0, 15}},
      {"Ctrl+Backspace", key(true, 0x08, 0x7F, CTRL), {0x7F}},
      {"Ctrl+2", key(true, '2', 0, CTRL), {0, 3}},
      {"a", key(true, 'A', 'a'), {'a'}},
      {"a-umlaut", key(true, 0xDE, 0x00E4), {0x84}},
      {"medium shade", key(true, 0, 0x2592), {0xB1}},
      {"AltGr+Q", key(true, 'Q', '@', RIGHT_ALT | CTRL), {'@'}},
      {"x three times", key(true, 'X', 'x', 0, 3), {'x', 'x', 'x'}},
      {"a repeat count of 0 is once", key(true, 'X', 'x', 0, 0), {'x'}},
      {"u-umlaut with the release of Alt", key(false, 0x12, 0x00FC), {0x81}},
      {"a release", key(false, 'A', 'a'), {}},
      {"the euro sign, which the PC lacks", key(true, 0, 0x20AC), {}},
      {"Shift alone", key(true, 0x10, 0, SHIFT), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.event), c.codes) << c.name;
  // The fields are those of the case "a" above, which gives a code, so an empty result here can
  // come from is_key alone.
  ConsoleKeyEvent mouse = key(true, 'A', 'a');
  mouse.is_key = false;
  EXPECT_EQ(decode(mouse), Codes{});
}

}  // namespace
