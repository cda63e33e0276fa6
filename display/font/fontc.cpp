// fontc: turns the readable font source (display/font/vqfonts.txt) into the
// kit's font file, 128 glyphs of 9 bytes: seven row masks (bit k is column k
// from the left), then the signed 16-bit width, little-endian.
//
//   fontc SOURCE OUTPUT
//
// The source is checked strictly; any fault names its line and no output is
// left behind.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/display.h"
#include "platform/bytes/bytes.h"
#include "platform/host/files.h"

namespace {

constexpr int ROWS = 7;
constexpr int MAX_COLUMNS = 8;

struct Source {
  std::FILE* file = nullptr;
  const char* name = "";
  int line_number = 0;
  std::string line;

  // Next line that is neither blank nor a "//" note; false at the end.
  bool next() {
    for (;;) {
      line.clear();
      int c = 0;
      while ((c = std::fgetc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
      if (c == EOF && line.empty()) return false;
      ++line_number;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      return true;
    }
  }

  // Says what is wrong with the current line; false, for the caller to
  // hand back.
  bool fail(const char* what) const {
    std::fprintf(stderr, "%s:%d: %s\n", name, line_number, what);
    return false;
  }
};

// Reads every glyph of the source into font; false (and the fault said) at
// the first fault.
bool compile(Source& src, std::array<uint8_t, FONT_FILE_SIZE>& font) {
  std::array<bool, FONT_GLYPHS> seen{};
  while (src.next()) {
    unsigned code = 0;
    int width = 0;
    int used = 0;
    if (std::sscanf(src.line.c_str(), "glyph %x %d%n", &code, &width, &used) != 2 ||
        (src.line[used] != '\0' && src.line[used] != ' ' && src.line[used] != '\t')) {
      return src.fail("expected \"glyph CODE WIDTH\"");
    }
    if (code >= FONT_GLYPHS) return src.fail("code outside 00 to 7F");
    if (seen[code]) return src.fail("glyph given twice");
    if (width < -MAX_COLUMNS || width > MAX_COLUMNS) return src.fail("width outside -8 to 8");
    seen[code] = true;

    uint8_t* glyph = font.data() + code * FONT_GLYPH_SIZE;
    size_t columns = static_cast<size_t>(std::abs(width));
    if (columns > 0) {
      for (int r = 0; r < ROWS; ++r) {
        if (!src.next()) return src.fail("glyph ends early");
        if (src.line.size() != columns) return src.fail("row width differs from the glyph's width");
        uint8_t mask = 0;
        for (size_t k = 0; k < columns; ++k) {
          char mark = src.line[k];
          if (mark == '#') {
            mask = static_cast<uint8_t>(mask | (1u << k));
          } else if (mark != '.') {
            return src.fail("a row holds only '#' and '.'");
          }
        }
        glyph[r] = mask;
      }
    }
    bytes::put_s16le(font, code * FONT_GLYPH_SIZE + ROWS, static_cast<int16_t>(width));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontc SOURCE OUTPUT\n");
    return 2;
  }
  Source src;
  src.name = argv[1];
  src.file = std::fopen(argv[1], "rb");
  if (!src.file) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 1;
  }
  std::array<uint8_t, FONT_FILE_SIZE> font{};
  const bool compiled = compile(src, font);
  std::fclose(src.file);
  if (!compiled) return 1;

  // Through the safe replace, so that an interrupted run never leaves a
  // partial font that looks up to date.
  const std::string temp = std::string(argv[2]) + ".tmp";
  ReplacementFile out;
  if (!out.create(temp, argv[2])) {
    std::fprintf(stderr, "%s: cannot create\n", temp.c_str());
    return 1;
  }
  if (!out.write(font) || !out.commit()) {
    std::fprintf(stderr, "%s: write failed\n", argv[2]);
    return 1;
  }
  return 0;
}
