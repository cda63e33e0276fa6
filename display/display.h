// The kit's display layer: one set of drawing operations over two back ends,
// the general graphics library and the direct driver for the Tandy
// 16-colour mode (BIOS mode 9), plus text in the kit's bitmap font.
//
// The host program defines the three words below; the layer only reads them,
// afresh on every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/graphics_library.h"  // VideoInfo

// ---- Words the host program defines -------------------------------------
extern int16_t tandy_backend;  // 0: graphics library; other: Tandy driver
extern int16_t text_scale_x;   // 1: font at its own size, 2: doubled
extern int16_t text_scale_y;

// ---- Codes ----------------------------------------------------------------
constexpr int16_t RECT_BORDER = 2;
constexpr int16_t RECT_FILL = 3;

constexpr int16_t PUT_OR = 0;
constexpr int16_t PUT_AND = 1;
constexpr int16_t PUT_INVERSE = 2;
constexpr int16_t PUT_COPY = 3;
constexpr int16_t PUT_XOR = 4;

// ---- The back-end switch ----------------------------------------------------
int16_t display_set_mode(int16_t mode);
int16_t display_get_info(VideoInfo& info);
void display_clear(int16_t area);
void display_set_colour(int16_t colour);
void display_set_pixel(int16_t x, int16_t y);
int16_t display_get_pixel(int16_t x, int16_t y);
void display_rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int32_t display_image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void display_get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer);
void display_put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action);

// BIOS mode number -> what the Tandy back end reports, rows 0 to 10.
struct BiosModeRow {
  int16_t across;
  int16_t down;
  int16_t colours;
};
extern const BiosModeRow bios_mode_table[11];

int16_t tandy_set_mode(int16_t mode);
int16_t tandy_query_mode(int16_t& mode, int16_t& across, int16_t& down, int16_t& colours);

// ---- The Tandy direct driver (BIOS mode 9, video memory at B800h) -----------
// TandyImage, the image buffer of the Tandy back end: the height and the
// width in pixels (read back as signed bytes, so 1 to 127 of each is drawn),
// then one byte per pixel (its colour), row by row from the top.
namespace TandyImage {
constexpr size_t rows = 0;     // 8 bits
constexpr size_t columns = 1;  // 8 bits
constexpr size_t pixels = 2;   // rows * columns bytes
constexpr int32_t size(int32_t rows_count, int32_t columns_count) {
  return rows_count * columns_count + static_cast<int32_t>(pixels);
}
}  // namespace TandyImage

extern int16_t tandy_colour;   // 7 at start
extern int16_t tandy_colours;  // colours of the mode last set; 0 at start

void tandy_set_colour(int16_t colour);
void tandy_set_pixel(int16_t x, int16_t y);
int16_t tandy_get_pixel(int16_t x, int16_t y);
void tandy_put_pair(int16_t x, int16_t y, int16_t value);
void tandy_fill_bytes(int16_t x1, int16_t x2, int16_t y, int16_t value);
void tandy_hline_pair(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void tandy_rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void tandy_get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer);
void tandy_put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action);
void tandy_put_image_copy(int16_t x, int16_t y, std::span<const uint8_t> buffer);
void tandy_copy_row_bytes(int16_t x, int16_t y_to, int16_t y_from, int16_t count);
void tandy_scroll_up(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t n);

// ---- Bitmap font text ("VQFONTS.7x5") ---------------------------------------
constexpr const char* FONT_FILE_NAME = "VQFONTS.7x5";
constexpr int FONT_GLYPHS = 128;
constexpr int FONT_GLYPH_SIZE = 9;  // 7 row masks, then a signed 16-bit width
constexpr int FONT_FILE_SIZE = FONT_GLYPHS * FONT_GLYPH_SIZE;

int16_t load_font();
// The same from a given path (a tool that looks beside its executable or in
// the install data directory); same message and results.
int16_t load_font_from(const char* path);
int16_t text_width(std::string_view text);
int16_t draw_text(int16_t x, int16_t y, std::string_view text);
int16_t tandy_draw_text(int16_t x, int16_t y, std::string_view text);
int16_t centre_text(int16_t left, int16_t right, std::string_view text);
int16_t draw_label(int16_t x, int16_t y, std::string& text, int16_t box_left, int16_t box_right);
int16_t draw_label_inverse(int16_t x, int16_t y, std::string& text, int16_t box_left, int16_t box_right);
std::string& pad_to_width(int16_t left, int16_t right, std::string& text, std::string_view tail);
