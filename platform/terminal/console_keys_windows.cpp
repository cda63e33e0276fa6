#include "platform/terminal/console_keys_windows.h"

#include <cstdlib>
#include <map>
#include <string>

#include "platform/host/pc_characters.h"
#include "platform/terminal/pc_keys.h"

namespace {

// The key a virtual-key code stands for on the PC's layout, for Alt with a
// digit or punctuation key.
char key_of(WORD virtual_key) {
  if (virtual_key >= '0' && virtual_key <= '9') return static_cast<char>(virtual_key);
  switch (virtual_key) {
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_4: return '[';
    case VK_OEM_6: return ']';
    case VK_OEM_1: return ';';
    case VK_OEM_7: return '\'';
    case VK_OEM_3: return '`';
    case VK_OEM_5: return '\\';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    default: return 0;
  }
}

const PcKey* cursor_key(WORD virtual_key) {
  switch (virtual_key) {
    case VK_UP: return &KEY_UP;
    case VK_DOWN: return &KEY_DOWN;
    case VK_LEFT: return &KEY_LEFT;
    case VK_RIGHT: return &KEY_RIGHT;
    case VK_HOME: return &KEY_HOME;
    case VK_END: return &KEY_END;
    case VK_PRIOR: return &KEY_PAGE_UP;
    case VK_NEXT: return &KEY_PAGE_DOWN;
    case VK_INSERT: return &KEY_INSERT;
    case VK_DELETE: return &KEY_DELETE;
    default: return nullptr;
  }
}

// A character as the PC has it: ASCII as it is, the others by code page
// 437; "" for one the PC does not have.
std::string pc_character(wchar_t character) {
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  static const std::map<std::wstring, uint8_t> codes = [] {
    std::map<std::wstring, uint8_t> table;
    const std::array<std::string, 128>& characters = pc_characters_in_utf8();
    for (size_t i = 0; i < characters.size(); ++i) {
      if (characters[i] != "?") table[wide_from_utf8(characters[i])] = static_cast<uint8_t>(128 + i);
    }
    return table;
  }();
  auto found = codes.find(std::wstring(1, character));
  return found == codes.end() ? std::string() : std::string(1, static_cast<char>(found->second));
}

// The codes of one key press.  Alt wins over Ctrl, Ctrl over Shift, as the
// PC's keyboard BIOS has it.
std::string key_codes(const KEY_EVENT_RECORD& key) {
  const DWORD state = key.dwControlKeyState;
  const WORD virtual_key = key.wVirtualKeyCode;
  const wchar_t character = key.uChar.UnicodeChar;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool shift = (state & SHIFT_PRESSED) != 0;
  // Ctrl and Alt together with a character is AltGr on most layouts: the
  // character it types.
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && !(ctrl && character != 0);
  auto pick = [&](const PcKey& k) { return extended(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain); };

  if (virtual_key >= VK_F1 && virtual_key <= VK_F12) return pick(function_key(virtual_key - VK_F1 + 1));
  if (const PcKey* k = cursor_key(virtual_key)) return pick(*k);
  switch (virtual_key) {
    case VK_TAB:
      return alt ? extended(165) : ctrl ? extended(148) : shift ? extended(SHIFT_TAB) : "\t";
    case VK_BACK:
      return alt ? extended(14) : ctrl ? "\x7f" : "\b";
    case VK_RETURN:
      return alt ? extended(28) : ctrl ? "\n" : "\r";
    case VK_ESCAPE:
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

void decode_console_input(const INPUT_RECORD& record, std::deque<uint8_t>& codes) {
  if (record.EventType != KEY_EVENT) return;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  std::string one;
  int times = 1;
  if (key.bKeyDown) {
    one = key_codes(key);
    times = key.wRepeatCount > 0 ? key.wRepeatCount : 1;
  } else if (key.wVirtualKeyCode == VK_MENU && key.uChar.UnicodeChar != 0) {
    one = pc_character(key.uChar.UnicodeChar);
  }
  for (int i = 0; i < times; ++i) {
    for (char c : one) codes.push_back(static_cast<uint8_t>(c));
  }
}

void ConsoleKeyboard::read_record() {
  INPUT_RECORD record{};
  DWORD got = 0;
  if (!ReadConsoleInputW(input_, &record, 1, &got)) std::exit(1);
  if (got == 1) decode_console_input(record, codes_);
}

uint8_t ConsoleKeyboard::read_raw() {
  while (codes_.empty()) read_record();
  const uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

bool ConsoleKeyboard::key_waiting() {
  while (codes_.empty()) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return false;
    read_record();
  }
  return true;
}
