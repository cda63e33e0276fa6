#include "platform/terminal/console_keys.h"

#include <map>
#include <string>
#include <string_view>

#include "platform/host/pc_characters.h"
#include "platform/terminal/pc_keys.h"

using namespace console_key;

namespace {

// The key a virtual-key code stands for on the PC's layout, for Alt with a
// digit or punctuation key.
char key_of(uint16_t virtual_key) {
  if (virtual_key >= '0' && virtual_key <= '9') return static_cast<char>(virtual_key);
  switch (virtual_key) {
    case VKEY_OEM_MINUS: return '-';
    case VKEY_OEM_PLUS: return '=';
    case VKEY_OEM_4: return '[';
    case VKEY_OEM_6: return ']';
    case VKEY_OEM_1: return ';';
    case VKEY_OEM_7: return '\'';
    case VKEY_OEM_3: return '`';
    case VKEY_OEM_5: return '\\';
    case VKEY_OEM_COMMA: return ',';
    case VKEY_OEM_PERIOD: return '.';
    case VKEY_OEM_2: return '/';
    default: return 0;
  }
}

const PcKey* cursor_key(uint16_t virtual_key) {
  switch (virtual_key) {
    case VKEY_UP: return &KEY_UP;
    case VKEY_DOWN: return &KEY_DOWN;
    case VKEY_LEFT: return &KEY_LEFT;
    case VKEY_RIGHT: return &KEY_RIGHT;
    case VKEY_HOME: return &KEY_HOME;
    case VKEY_END: return &KEY_END;
    case VKEY_PRIOR: return &KEY_PAGE_UP;
    case VKEY_NEXT: return &KEY_PAGE_DOWN;
    case VKEY_INSERT: return &KEY_INSERT;
    case VKEY_DEL: return &KEY_DELETE;
    default: return nullptr;
  }
}

// The one UTF-16 unit of a UTF-8 text that holds a single character of the
// Basic Multilingual Plane; 0 for any other text.
uint16_t single_unit(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const auto follows = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (text.size() == 2 && (byte(0) & 0xE0) == 0xC0 && follows(1)) {
    return static_cast<uint16_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
  }
  if (text.size() == 3 && (byte(0) & 0xF0) == 0xE0 && follows(1) && follows(2)) {
    return static_cast<uint16_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
  }
  return 0;
}

// A character as the PC has it: ASCII as it is, the others by code page
// 437; "" for one the PC does not have.
std::string pc_character(uint16_t character) {
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  static const std::map<uint16_t, uint8_t> codes = [] {
    std::map<uint16_t, uint8_t> table;
    const std::array<std::string, 128>& characters = pc_characters_in_utf8();
    for (size_t i = 0; i < characters.size(); ++i) {
      const uint16_t unit = characters[i] == "?" ? 0 : single_unit(characters[i]);
      if (unit != 0) table[unit] = static_cast<uint8_t>(128 + i);
    }
    return table;
  }();
  auto found = codes.find(character);
  return found == codes.end() ? std::string() : std::string(1, static_cast<char>(found->second));
}

// The codes of one key press.  Alt wins over Ctrl, Ctrl over Shift, as the
// PC's keyboard BIOS has it.
std::string key_codes(const ConsoleKeyEvent& key) {
  const uint32_t state = key.control_state;
  const uint16_t virtual_key = key.virtual_key;
  const uint16_t character = key.character;
  const bool ctrl = (state & (FLAG_LEFT_CTRL | FLAG_RIGHT_CTRL)) != 0;
  const bool shift = (state & FLAG_SHIFT) != 0;
  // Ctrl and Alt together with a character is AltGr on most layouts: the
  // character it types.
  const bool alt = (state & (FLAG_LEFT_ALT | FLAG_RIGHT_ALT)) != 0 && !(ctrl && character != 0);
  auto pick = [&](const PcKey& k) { return extended(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain); };

  if (virtual_key >= VKEY_F1 && virtual_key <= VKEY_F12) return pick(function_key(virtual_key - VKEY_F1 + 1));
  if (const PcKey* k = cursor_key(virtual_key)) return pick(*k);
  switch (virtual_key) {
    case VKEY_TAB:
      return alt ? extended(165) : ctrl ? extended(148) : shift ? extended(SHIFT_TAB) : "\t";
    case VKEY_BACK:
      return alt ? extended(14) : ctrl ? "\x7f" : "\b";
    case VKEY_RETURN:
      return alt ? extended(28) : ctrl ? "\n" : "\r";
    case VKEY_ESCAPE:
      return alt ? extended(1) : "\x1b";
    default:
      break;
  }
  if (alt) {
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
      return extended(static_cast<uint8_t>(LETTER_SCAN_CODES[virtual_key - 'A']));
    }
    const char base = key_of(virtual_key);
    for (const AltKey& k : ALT_KEYS) {
      if (base != 0 && k.key == base) return extended(k.scan_code);
    }
    return {};
  }
  // Ctrl+2 is the PC's NUL key.
  if (ctrl && virtual_key == '2') return extended(3);
  if (character == 0) return {};
  return pc_character(character);
}

}  // namespace

void decode_console_key(const ConsoleKeyEvent& event, std::deque<uint8_t>& codes) {
  if (!event.is_key) return;
  std::string one;
  int times = 1;
  if (event.key_down) {
    one = key_codes(event);
    times = event.repeat > 0 ? event.repeat : 1;
  } else if (event.virtual_key == VKEY_MENU && event.character != 0) {
    one = pc_character(event.character);
  }
  for (int i = 0; i < times; ++i) {
    for (char c : one) codes.push_back(static_cast<uint8_t>(c));
  }
}
