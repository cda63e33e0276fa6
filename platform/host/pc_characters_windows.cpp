// The PC's characters 128 to 255 in UTF-8, by the system's own conversion
// from code page 437.
#include "platform/host/pc_characters.h"

#include "platform/host/wide_windows.h"

const std::array<std::string, 128>& pc_characters_in_utf8() {
  static const std::array<std::string, 128> characters = [] {
    std::array<std::string, 128> table;
    table.fill("?");
    for (size_t i = 0; i < table.size(); ++i) {
      const char in = static_cast<char>(128 + i);
      wchar_t out[2];
      if (MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, out, 2) == 1) {
        table[i] = utf8_from_wide(std::wstring_view(out, 1));
      }
    }
    return table;
  }();
  return characters;
}
