#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/terminal/pc_keys.h"

// terminfo's header defines many short macros; it comes last.
#include <term.h>

namespace {

// ---- The PC's codes (pc_keys.h) --------------------------------------------

// The code for a key with the modifiers of xterm's parameter (1 + Shift 1,
// Alt 2, Ctrl 4, Meta 8; Meta counts as Alt).  Alt wins over Ctrl, Ctrl over
// Shift, as the PC's keyboard BIOS has it.
uint8_t with_modifiers(const PcKey& key, int parameter) {
  int bits = parameter - 1;
  if (bits & (2 | 8)) return key.alt;
  if (bits & 4) return key.ctrl;
  if (bits & 1) return key.shift;
  return key.plain;
}

// ---- xterm ----------------------------------------------------------------------

constexpr std::string_view CSI = "\x1b[";
constexpr std::string_view SS3 = "\x1bO";
constexpr size_t LONGEST_CONTROL_SEQUENCE = 64;

void add_key(KeyMap& map, std::string_view sequence, const std::string& codes) {
  map[std::string(sequence)] = codes;
}

// A key sent as CSI 1;m X with modifiers, and as CSI X and SS3 X without.
void add_letter_key(KeyMap& map, char final_byte, const PcKey& key, bool csi_plain = true) {
  std::string f(1, final_byte);
  if (csi_plain) add_key(map, std::string(CSI) + f, extended(key.plain));
  add_key(map, std::string(SS3) + f, extended(key.plain));
  for (int m = 2; m <= 16; ++m) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "1;%d%c", m, final_byte);
    add_key(map, std::string(CSI) + buffer, extended(with_modifiers(key, m)));
    // Older xterms put the modifier straight after SS3.
    if (m <= 8) add_key(map, std::string(SS3) + std::to_string(m) + f, extended(with_modifiers(key, m)));
  }
}

// A key sent as CSI n ~, with modifiers CSI n;m ~.
void add_tilde_key(KeyMap& map, int number, const PcKey& key) {
  add_key(map, std::string(CSI) + std::to_string(number) + "~", extended(key.plain));
  for (int m = 2; m <= 16; ++m) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d;%d~", number, m);
    add_key(map, std::string(CSI) + buffer, extended(with_modifiers(key, m)));
  }
}

// The numeric keypad in application mode, as the PC's keypad reads with
// NumLock on: digits, the point, the operators and Enter.  One reading for
// every key, whatever a terminal's description calls some of them (corners
// named as Home or PgUp, keys named as function keys).
void add_keypad(KeyMap& map) {
  add_key(map, std::string(SS3) + "M", std::string(1, '\r'));
  for (char c : std::string_view("*+,-./0123456789")) {
    add_key(map, std::string(SS3) + static_cast<char>('j' + (c - '*')), std::string(1, c));
  }
  add_key(map, std::string(SS3) + "X", "=");
}

// ---- terminfo -------------------------------------------------------------------

// A string capability of the terminal set up last, or "" when it has none.
std::string capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

void add_capability(KeyMap& map, const char* name, const std::string& codes) {
  std::string sequence = capability(name);
  if (!sequence.empty()) map[sequence] = codes;
}

void add_terminfo_keys(KeyMap& map) {
  struct Named {
    const char* name;
    const PcKey* key;
  };
  // Unshifted, shifted and, by xterm's naming, modified cursor keys.
  static const std::array<Named, 10> plain{{{"kcuu1", &KEY_UP}, {"kcud1", &KEY_DOWN},
                                             {"kcub1", &KEY_LEFT}, {"kcuf1", &KEY_RIGHT},
                                             {"khome", &KEY_HOME}, {"kend", &KEY_END},
                                             {"kpp", &KEY_PAGE_UP}, {"knp", &KEY_PAGE_DOWN},
                                             {"kich1", &KEY_INSERT}, {"kdch1", &KEY_DELETE}}};
  static const std::array<Named, 10> modified{{{"UP", &KEY_UP}, {"DN", &KEY_DOWN},
                                                {"LFT", &KEY_LEFT}, {"RIT", &KEY_RIGHT},
                                                {"HOM", &KEY_HOME}, {"END", &KEY_END},
                                                {"PRV", &KEY_PAGE_UP}, {"NXT", &KEY_PAGE_DOWN},
                                                {"IC", &KEY_INSERT}, {"DC", &KEY_DELETE}}};
  for (const Named& k : plain) add_capability(map, k.name, extended(k.key->plain));
  add_capability(map, "kri", extended(KEY_UP.shift));
  add_capability(map, "kind", extended(KEY_DOWN.shift));
  for (const Named& k : modified) {
    add_capability(map, ("k" + std::string(k.name)).c_str(), extended(k.key->shift));
    for (int m = 2; m <= 8; ++m) {
      add_capability(map, ("k" + std::string(k.name) + std::to_string(m)).c_str(), extended(with_modifiers(*k.key, m)));
    }
  }
  // The keypad's keys (ka1, kb2, ...) are left to add_keypad: whatever the
  // description calls them, they read as the keypad's characters.
  add_capability(map, "kcbt", extended(SHIFT_TAB));
  add_capability(map, "kent", std::string(1, '\r'));

  // Function keys.  A description with the xterm layout numbers them in
  // groups of twelve: plain, Shift, Ctrl, (Ctrl+Shift), Alt.
  bool groups_of_twelve = !capability("kf49").empty();
  for (int n = 1; n <= 12; ++n) {
    PcKey key = function_key(n);
    add_capability(map, ("kf" + std::to_string(n)).c_str(), extended(key.plain));
    if (groups_of_twelve) {
      add_capability(map, ("kf" + std::to_string(n + 12)).c_str(), extended(key.shift));
      add_capability(map, ("kf" + std::to_string(n + 24)).c_str(), extended(key.ctrl));
      add_capability(map, ("kf" + std::to_string(n + 48)).c_str(), extended(key.alt));
    }
  }
}

}  // namespace

KeyMap xterm_key_map() {
  KeyMap map;
  add_key(map, "\x7f", std::string(1, '\b'));  // xterm's Backspace
  add_letter_key(map, 'A', KEY_UP);
  add_letter_key(map, 'B', KEY_DOWN);
  add_letter_key(map, 'C', KEY_RIGHT);
  add_letter_key(map, 'D', KEY_LEFT);
  add_letter_key(map, 'H', KEY_HOME);
  add_letter_key(map, 'F', KEY_END);
  add_letter_key(map, 'P', function_key(1), false);
  add_letter_key(map, 'Q', function_key(2), false);
  add_letter_key(map, 'R', function_key(3), false);
  add_letter_key(map, 'S', function_key(4), false);
  add_tilde_key(map, 1, KEY_HOME);
  add_tilde_key(map, 7, KEY_HOME);
  add_tilde_key(map, 4, KEY_END);
  add_tilde_key(map, 8, KEY_END);
  add_tilde_key(map, 2, KEY_INSERT);
  add_tilde_key(map, 3, KEY_DELETE);
  add_tilde_key(map, 5, KEY_PAGE_UP);
  add_tilde_key(map, 6, KEY_PAGE_DOWN);
  static constexpr std::array<int, 12> function_numbers{11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int n = 1; n <= 12; ++n) add_tilde_key(map, function_numbers[n - 1], function_key(n));
  add_key(map, std::string(CSI) + "Z", extended(SHIFT_TAB));
  add_keypad(map);
  // Alt+key: Escape, then the key.
  for (size_t i = 0; i < LETTER_SCAN_CODES.size(); ++i) {
    std::string codes = extended(static_cast<uint8_t>(LETTER_SCAN_CODES[i]));
    add_key(map, std::string{'\x1b', static_cast<char>('a' + i)}, codes);
    add_key(map, std::string{'\x1b', static_cast<char>('A' + i)}, codes);
  }
  for (const AltKey& k : ALT_KEYS) add_key(map, std::string{'\x1b', k.key}, extended(k.scan_code));
  add_key(map, "\x1b\x7f", extended(14));  // Alt+Backspace
  add_key(map, "\x1b\b", extended(14));
  add_key(map, "\x1b\r", extended(28));  // Alt+Enter
  add_key(map, "\x1b", std::string(1, '\x1b'));
  return map;
}

TerminalKeys terminal_keys(const char* name) {
  TerminalKeys result{xterm_key_map(), {}, {}};
  if (name == nullptr || *name == '\0') return result;
  TERMINAL* previous = cur_term;
  int error = 0;
  if (setupterm(name, -1, &error) != 0) {  // 0: found
    set_curterm(previous);
    return result;
  }
  std::string backspace = capability("kbs");
  // The description's Backspace, and DEL besides: most terminal programs
  // send DEL for the Backspace key whatever the description says.
  if (!backspace.empty() && backspace != "\x7f") result.keys[backspace] = std::string(1, '\b');
  add_terminfo_keys(result.keys);
  add_keypad(result.keys);
  result.keypad_on = capability("smkx");
  result.keypad_off = capability("rmkx");
  TERMINAL* ours = set_curterm(previous);
  del_curterm(ours);
  return result;
}

// ---- The decoder ----------------------------------------------------------------

void KeyDecoder::feed(uint8_t byte) {
  held_.push_back(static_cast<char>(byte));
  decode(false);
}

void KeyDecoder::expire() { decode(true); }

bool KeyDecoder::next(uint8_t& code) {
  if (codes_.empty()) return false;
  code = codes_.front();
  codes_.pop_front();
  return true;
}

bool KeyDecoder::begins_longer_sequence() const {
  auto it = keys_.lower_bound(held_);
  if (it != keys_.end() && it->first == held_) ++it;
  return it != keys_.end() && std::string_view(it->first).starts_with(held_);
}

void KeyDecoder::decode(bool quiet) {
  while (!held_.empty()) {
    if (!quiet && begins_longer_sequence()) return;
    // The longest known sequence the held bytes begin with.
    size_t known = 0;
    for (size_t n = held_.size(); n > 0; --n) {
      if (keys_.count(held_.substr(0, n)) != 0) {
        known = n;
        break;
      }
    }
    // A control sequence of no known key is dropped whole once complete.
    if (known <= CSI.size() && std::string_view(held_).starts_with(CSI)) {
      size_t i = CSI.size();
      while (i < held_.size() && held_[i] >= 0x30 && held_[i] <= 0x3F) ++i;
      while (i < held_.size() && held_[i] >= 0x20 && held_[i] <= 0x2F) ++i;
      if (i < held_.size() && held_[i] >= 0x40 && held_[i] <= 0x7E) {
        held_.erase(0, i + 1);
        continue;
      }
      // Still coming, unless it has gone on far longer than any terminal's
      // sequences: then it is no control sequence but bytes as typed.
      if (i == held_.size() && !quiet && held_.size() < LONGEST_CONTROL_SEQUENCE) return;
    }
    if (known > 0) {
      for (char c : keys_.at(held_.substr(0, known))) codes_.push_back(static_cast<uint8_t>(c));
      held_.erase(0, known);
      continue;
    }
    uint8_t byte = static_cast<uint8_t>(held_[0]);
    if (unicode_ && byte >= 0x80) {
      // A character of no key, or a broken one: its bytes go, all of them
      // once they are all there.
      size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                      : byte >= 0xE0 && byte <= 0xEF ? 3
                      : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                     : 1;
      size_t got = 1;
      while (got < length && got < held_.size() && (static_cast<uint8_t>(held_[got]) & 0xC0) == 0x80) ++got;
      if (got < length && got == held_.size() && !quiet) return;
      held_.erase(0, got);
      continue;
    }
    // Any other byte is the character it is; the terminal's NUL is the PC's
    // Ctrl+2 (scan code 3).
    if (byte == 0) {
      codes_.push_back(0);
      codes_.push_back(3);
    } else {
      codes_.push_back(byte);
    }
    held_.erase(0, 1);
  }
}

// ---- The terminal keyboard ------------------------------------------------------

TerminalKeyboard::Fill TerminalKeyboard::fill(int timeout_ms) {
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return Fill::QUIET;
    if (ready < 0) return Fill::ENDED;
    std::array<uint8_t, 64> bytes;
    ssize_t got = read(fd_, bytes.data(), bytes.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return Fill::ENDED;
    for (ssize_t i = 0; i < got; ++i) decoder_.feed(bytes[static_cast<size_t>(i)]);
    return Fill::GOT;
  }
}

uint8_t TerminalKeyboard::read_raw() {
  uint8_t code = 0;
  for (;;) {
    if (decoder_.next(code)) return code;
    Fill fill_result = fill(decoder_.holding() ? escape_wait_ms_ : -1);
    if (fill_result == Fill::GOT) continue;
    decoder_.expire();
    if (decoder_.next(code)) return code;
    if (fill_result == Fill::ENDED) std::exit(1);
  }
}

// Held bytes are no key yet: they are given their pause to become one (or
// none, when they are a sequence of no key) before the answer.
bool TerminalKeyboard::key_waiting() {
  while (!decoder_.has_code()) {
    if (fill(decoder_.holding() ? escape_wait_ms_ : 0) == Fill::GOT) continue;
    if (!decoder_.holding()) return false;
    decoder_.expire();
  }
  return true;
}
