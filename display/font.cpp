// Text in graphics modes from the kit's 7-row proportional bitmap font.
//
// Glyphs: 128 records of 9 bytes, seven row masks (bit k is column k from the
// left) and a signed 16-bit width; a negative width marks a descender, drawn
// two rows lower.  After every character but the underscore one column of
// spacing follows, so runs of underscores join into one line.  Codes 128 to
// 255 have no glyph: they measure nothing and draw nothing.
//
// Texts end at their first NUL, as the kit's C strings do.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "display/display.h"
#include "platform/bytes/bytes.h"
#include "platform/host/files.h"
#include "platform/host/names.h"

namespace {

constexpr int GLYPH_ROWS = 7;
constexpr int WIDTH_OFFSET = 7;
constexpr char UNDERSCORE = '_';
constexpr char FILL_1 = '\x1C';
constexpr char FILL_2 = '\x1D';
constexpr char FILL_3 = '\x1E';
constexpr size_t PAD_LIMIT = 79;  // the kit's 80-byte text buffer, less its NUL

std::array<uint8_t, FONT_FILE_SIZE> font_table{};

struct Glyph {
  std::span<const uint8_t> rows;  // empty for a code without a glyph
  int width = 0;                  // signed, as stored
};

Glyph glyph(char c) {
  auto code = static_cast<unsigned char>(c);
  if (code >= FONT_GLYPHS) return {};
  auto record = std::span<const uint8_t>(font_table).subspan(code * FONT_GLYPH_SIZE, FONT_GLYPH_SIZE);
  return {record.first(GLYPH_ROWS), bytes::get_s16le(record, WIDTH_OFFSET)};
}

// Column k of a row mask; a column beyond the eighth repeats the eighth.
bool column_set(uint8_t mask, int k) { return (mask >> (k < 8 ? k : 7)) & 1; }

std::string_view until_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

void end_at_nul(std::string& text) { text.resize(until_nul(text).size()); }

// Pixels the character advances at horizontal scale sx.
int advance(char c, int sx) {
  Glyph g = glyph(c);
  if (g.rows.empty()) return 0;
  return std::abs(g.width) * sx + (c == UNDERSCORE ? 0 : sx);
}

// A position or width moved on by one character, kept to a 16-bit word as
// the kit's arithmetic keeps it (however wide the glyphs and the scale).
int16_t advanced(int at, char c, int sx) { return static_cast<int16_t>(at + advance(c, sx)); }

// Draws text at horizontal and vertical scales sx and sy, plotting through
// set_pixel in the current colour of its back end.
void draw_glyphs(int x, int y, std::string_view text, int sx, int sy, void (*set_pixel)(int16_t, int16_t)) {
  auto plot = [set_pixel](int px, int py) { set_pixel(static_cast<int16_t>(px), static_cast<int16_t>(py)); };
  for (char c : until_nul(text)) {
    Glyph g = glyph(c);
    if (g.rows.empty()) continue;
    int drop = g.width < 0 ? 2 * sy : 0;
    int n = std::abs(g.width);
    for (int r = 0; r < GLYPH_ROWS; ++r) {
      int py = y - 6 * sy + r * sy + drop;
      for (int k = 0; k < n; ++k) {
        if (!column_set(g.rows[r], k)) continue;
        int px = x + k * sx;
        plot(px, py);
        if (sx == 2) plot(px + 1, py);
        if (sy == 2) plot(px, py + 1);
        if (sx == 2 && sy == 2) plot(px + 1, py + 1);
      }
    }
    x = advanced(x, c, sx);
  }
}

void cut_to_fit(int16_t x, std::string& text, int16_t box_right) {
  end_at_nul(text);
  while (!text.empty() && x + text_width(text) - 1 > box_right) text.pop_back();
}

void label(int16_t x, int16_t y, std::string& text, int16_t box_left, int16_t box_right, int16_t box_colour,
           int16_t text_colour) {
  cut_to_fit(x, text, box_right);
  if (tandy_backend == 0) {
    display_set_colour(box_colour);
    display_rectangle(RECT_FILL, box_left, static_cast<int16_t>(y - 6 * text_scale_y), box_right,
                      static_cast<int16_t>(y + 2 * text_scale_y));
    display_set_colour(text_colour);
    draw_text(x, y, text);
  } else {
    tandy_set_colour(box_colour);
    tandy_rectangle(RECT_FILL, box_left, static_cast<int16_t>(y - 6), box_right, static_cast<int16_t>(y + 2));
    tandy_set_colour(text_colour);
    tandy_draw_text(x, y, text);
  }
}

}  // namespace

int16_t load_font() {
  // The font in the current directory in any case, as DOS found it.
  DirectoryNames here;
  here.read(".");
  const NameMatch match = here.find(FONT_FILE_NAME);
  return load_font_from(match.result == NameMatch::Result::found ? match.name.c_str() : FONT_FILE_NAME);
}

int16_t load_font_from(const char* path) {
  InputFile file;
  if (!file.open(path)) {
    std::fputs("\nFont file not found!", stdout);
    return 0;
  }
  // A short file leaves the rest of the table as it was.
  file.read(font_table);
  file.close();
  return 1;
}

int16_t text_width(std::string_view text) {
  int sx = text_scale_x;
  int16_t total = 0;
  for (char c : until_nul(text)) total = advanced(total, c, sx);
  return total;
}

int16_t draw_text(int16_t x, int16_t y, std::string_view text) {
  draw_glyphs(x, y, text, text_scale_x, text_scale_y, display_set_pixel);
  return 0;
}

int16_t tandy_draw_text(int16_t x, int16_t y, std::string_view text) {
  draw_glyphs(x, y, text, 1, 1, tandy_set_pixel);
  return 0;
}

int16_t centre_text(int16_t left, int16_t right, std::string_view text) {
  int span = right - left;
  int w = text_width(text);
  if (w > span) return left;
  return static_cast<int16_t>(left + (span - w) / 2);
}

int16_t draw_label(int16_t x, int16_t y, std::string& text, int16_t box_left, int16_t box_right) {
  label(x, y, text, box_left, box_right, 0, 7);
  return 0;
}

int16_t draw_label_inverse(int16_t x, int16_t y, std::string& text, int16_t box_left, int16_t box_right) {
  label(x, y, text, box_left, box_right, 7, 0);
  return 0;
}

std::string& pad_to_width(int16_t left, int16_t right, std::string& text, std::string_view tail) {
  tail = until_nul(tail);
  end_at_nul(text);
  int avail = static_cast<int16_t>(right - text_width(tail) - left + 1);
  while (!text.empty() && text_width(text) > avail) text.pop_back();
  auto limit = static_cast<uint16_t>(PAD_LIMIT - tail.size());
  int sx = text_scale_x;
  // The width grows by each fill's advance, as measuring the whole text again
  // would give.
  for (int16_t w = text_width(text); w < avail;) {
    int gap = avail - w;
    int half = gap / 2;
    char fill = ' ';
    if (half <= 1) {
      fill = FILL_1;
    } else if (half == 2) {
      fill = FILL_2;
    } else if (half == 3 || gap > 6 * sx) {
      fill = FILL_3;
    }
    text.push_back(fill);
    w = advanced(w, fill, sx);
    if (text.size() >= limit) break;
  }
  text.append(tail);
  return text;
}
