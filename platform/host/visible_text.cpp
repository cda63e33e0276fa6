/*
 * Copies text while writing its control characters as \xHH, and formats printf arguments into
 * strings. visible() walks the text one character at a time: ASCII is judged by its byte alone,
 * anything higher goes through utf8_length(), which tells real UTF-8 characters from stray bytes.
 */
#include "platform/host/visible_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 character at the start of `text`, 0
// when none starts there.
size_t utf8_length(std::string_view text) {
  // Reads text[0] unchecked, so the text must not be empty.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  size_t length;
  uint32_t low;  // the lowest code point that needs this length
  // C0h and C1h could only start overlong forms, and F5h upwards would pass U+10FFFF, so neither
  // range is accepted as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    low = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // The shift leaves the lead's payload bits. For C3 A9 the length is 2, the mask 1Fh and the
  // payload 3; the loop then makes 3 << 6 | 29h = E9h.
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 would be code 0), surrogates and codes past the end of
  // Unicode.
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool is_control(uint8_t byte) { return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F); }

void append_escaped(std::string& out, uint8_t byte) {
  char code[5];
  std::snprintf(code, sizeof code, "\\x%02X", byte);
  out += code;
}

}  // namespace

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x80) {
      if (is_control(byte)) {
        append_escaped(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    const size_t length = utf8_length(text.substr(at));
    // U+0080 to U+009F, the C1 controls, come as C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[at + 1]) <= 0x9F;
    if (length == 0 || c1) {
      // A malformed start gives up one byte only, so a good character right after it is still
      // recognised. A C1 control gives up both: C2 85 becomes \xC2\x85.
      const size_t end = length == 0 ? at + 1 : at + length;
      for (; at < end; ++at) {
        const auto b = static_cast<uint8_t>(text[at]);
        if (c1 || is_control(b)) {
          append_escaped(out, b);
        } else {
          out += static_cast<char>(b);
        }
      }
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

std::string vformatted(const char* format, va_list args) {
  va_list again;
  // The measuring call uses up args, so the second call needs a copy of its own.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  // A negative length, a formatting error, gives an empty string.
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformatted(format, args);
  va_end(args);
  return text;
}
