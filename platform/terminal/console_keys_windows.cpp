/*
 * Feeds the program's keyboard reads from the Windows console. Each input record is reduced to a
 * ConsoleKeyEvent, and decode_console_key() appends its raw codes to the codes_ queue, from which
 * the reads are served. A record can give no code, one or several, so both read_raw() and
 * key_waiting() test the queue and not the number of records read.
 */
#include "platform/terminal/console_keys_windows.h"

#include <cstdlib>

#include "platform/terminal/console_keys.h"

// The decoding's own names for the console's codes are the console's.
static_assert(console_key::VKEY_BACK == VK_BACK && console_key::VKEY_TAB == VK_TAB && console_key::VKEY_RETURN == VK_RETURN &&
              console_key::VKEY_MENU == VK_MENU && console_key::VKEY_ESCAPE == VK_ESCAPE);
static_assert(console_key::VKEY_PRIOR == VK_PRIOR && console_key::VKEY_NEXT == VK_NEXT && console_key::VKEY_END == VK_END &&
              console_key::VKEY_HOME == VK_HOME && console_key::VKEY_LEFT == VK_LEFT && console_key::VKEY_UP == VK_UP &&
              console_key::VKEY_RIGHT == VK_RIGHT && console_key::VKEY_DOWN == VK_DOWN && console_key::VKEY_INSERT == VK_INSERT &&
              console_key::VKEY_DEL == VK_DELETE && console_key::VKEY_F1 == VK_F1 && console_key::VKEY_F12 == VK_F12);
static_assert(console_key::VKEY_OEM_1 == VK_OEM_1 && console_key::VKEY_OEM_PLUS == VK_OEM_PLUS &&
              console_key::VKEY_OEM_COMMA == VK_OEM_COMMA && console_key::VKEY_OEM_MINUS == VK_OEM_MINUS &&
              console_key::VKEY_OEM_PERIOD == VK_OEM_PERIOD && console_key::VKEY_OEM_2 == VK_OEM_2 &&
              console_key::VKEY_OEM_3 == VK_OEM_3 && console_key::VKEY_OEM_4 == VK_OEM_4 && console_key::VKEY_OEM_5 == VK_OEM_5 &&
              console_key::VKEY_OEM_6 == VK_OEM_6 && console_key::VKEY_OEM_7 == VK_OEM_7);
static_assert(console_key::FLAG_RIGHT_ALT == RIGHT_ALT_PRESSED &&
              console_key::FLAG_LEFT_ALT == LEFT_ALT_PRESSED &&
              console_key::FLAG_RIGHT_CTRL == RIGHT_CTRL_PRESSED &&
              console_key::FLAG_LEFT_CTRL == LEFT_CTRL_PRESSED && console_key::FLAG_SHIFT == SHIFT_PRESSED);

void decode_console_input(const INPUT_RECORD& record, std::deque<uint8_t>& codes) {
  ConsoleKeyEvent event;
  event.is_key = record.EventType == KEY_EVENT;
  // Event is a union whose KeyEvent part holds data for key records only; any other record keeps
  // the defaults and adds no code.
  if (event.is_key) {
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    event.key_down = key.bKeyDown != 0;
    event.repeat = key.wRepeatCount;
    event.virtual_key = key.wVirtualKeyCode;
    event.character = static_cast<uint16_t>(key.uChar.UnicodeChar);
    event.control_state = key.dwControlKeyState;
  }
  decode_console_key(event, codes);
}

void ConsoleKeyboard::read_record() {
  INPUT_RECORD record{};
  DWORD got = 0;
  // Waits until the console has a record; a failed read ends the process with status 1, since
  // read_raw() would otherwise loop forever on an empty queue.
  if (!ReadConsoleInputW(input_, &record, 1, &got)) std::exit(1);
  if (got == 1) decode_console_input(record, codes_);
}

uint8_t ConsoleKeyboard::read_raw() {
  while (codes_.empty()) read_record();
  // Ctrl+2 queues 0 and 3: this call returns 0, the next one 3 without reading the console.
  const uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

bool ConsoleKeyboard::key_waiting() {
  while (codes_.empty()) {
    DWORD waiting = 0;
    // Key releases and mouse records count here too, so a nonzero count does not prove a key; it
    // does ensure that read_record() finds a record without waiting.
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return false;
    read_record();
  }
  return true;
}
