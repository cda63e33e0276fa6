// The PC's characters 128 to 255 in UTF-8, by the system's own conversion
// from code page 437.
#include "platform/host/pc_characters.h"

#include <iconv.h>

const std::array<std::string, 128>& pc_characters_in_utf8() {
  static const std::array<std::string, 128> characters = [] {
    std::array<std::string, 128> table;
    table.fill("?");
    // "CP437": the name both the GNU C library and the browser build's C
    // library know the code page by.
    iconv_t convert = iconv_open("UTF-8", "CP437");
    if (convert == reinterpret_cast<iconv_t>(-1)) return table;
    for (size_t i = 0; i < table.size(); ++i) {
      char in = static_cast<char>(128 + i);
      char out[8];
      char* in_at = &in;
      char* out_at = out;
      size_t in_left = 1;
      size_t out_left = sizeof out;
      if (iconv(convert, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1)) {
        table[i].assign(out, static_cast<size_t>(out_at - out));
      }
    }
    iconv_close(convert);
    return table;
  }();
  return characters;
}
