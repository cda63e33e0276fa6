// The Tandy direct driver: BIOS mode 9, 320 x 200 in 16 colours, drawn
// straight into video memory at B800h.
//
// Layout: pixel row y lies in bank y mod 4 (banks of 2000h bytes) at offset
// 160 * (y div 4); a row is 160 bytes of two pixels each, the even x in the
// high nibble and the odd x in the low one.  Runs of pixels are stored a
// whole byte at a time; single nibbles are written only at an odd first and
// an even last column.
//
// Off-screen coordinates: every pixel outside 0..319 x 0..199 is left alone
// and reads 0, and a run of bytes is cut to the on-screen part of its row, so
// no address ever wraps around into another row or bank.
#include <algorithm>

#include "display/display.h"
#include "platform/machine/video_memory.h"

int16_t tandy_colour = 7;
int16_t tandy_colours = 0;

namespace {

constexpr int SCREEN_WIDTH = TANDY_WIDTH;
constexpr int SCREEN_HEIGHT = TANDY_HEIGHT;
constexpr int ROW_BYTES = TANDY_ROW_BYTES;

// Offset inside B800h of the first byte of row y; y must be on the screen.
// Every address of the driver comes from here.
uint16_t row_offset(int y) { return tandy_row_offset(y); }

bool on_screen(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

bool row_on_screen(int y) { return y >= 0 && y < SCREEN_HEIGHT; }

// The offset of the byte of pixel (x, y), which must be on the screen.
uint16_t byte_offset(int x, int y) { return static_cast<uint16_t>(row_offset(y) + x / 2); }

uint8_t low8(int value) { return static_cast<uint8_t>(value & 0xFF); }

// A colour in both nibbles of a byte.
uint8_t fill_byte(int colour) { return low8((colour & 0x0F) << 4 | colour); }

// The 16-bit colour word shifted left by 4 with a new pixel ORed in.
int16_t shift_in(int colour, int pixel) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(colour) << 4) | static_cast<uint16_t>(pixel));
}

// Writes the low 8 bits of colour into the nibble of column x of a row.  An
// even x takes the low 4 bits in its high nibble; an odd x has its nibble
// cleared and the whole low byte ORed in (a colour above 15 also lands in its
// even neighbour, as on the real driver).
void put_nibble(uint8_t& byte, int x, int colour) {
  if (x % 2 == 0) {
    byte = static_cast<uint8_t>((byte & 0x0F) | ((colour & 0x0F) << 4));
  } else {
    byte = static_cast<uint8_t>((byte & 0xF0) | low8(colour));
  }
}

// Writes the nibble of pixel (x, y), which must be on the screen, as
// put_nibble does.
void store_nibble(int x, int y, int colour) {
  const uint16_t offset = byte_offset(x, y);
  uint8_t byte = video_read(VIDEO_SEGMENT, offset);
  put_nibble(byte, x, colour);
  video_write(VIDEO_SEGMENT, offset, byte);
}

// Stores value into the bytes first .. first + count - 1 of row y, cut to the
// row.
void store_run(int y, int first, int32_t count, uint8_t value) {
  if (!row_on_screen(y)) return;
  int32_t begin = std::max<int32_t>(first, 0);
  int32_t end = std::min<int32_t>(first + count, ROW_BYTES);
  if (begin < end) {
    video_fill(VIDEO_SEGMENT, static_cast<uint16_t>(row_offset(y) + begin), static_cast<uint16_t>(end - begin), value);
  }
}

// Both rows of hline_pair; the row is drawn once when the two are the same.
void set_pixel_pair(int x, int y1, int y2) {
  tandy_set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y1));
  if (y2 != y1) tandy_set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y2));
}

// The image's signed counts, or false when it holds nothing drawable (a
// count of 0 or 80h and above, or a buffer shorter than its pixels).
bool image_counts(std::span<const uint8_t> buffer, int& rows, int& columns) {
  if (buffer.size() < TandyImage::pixels) return false;
  rows = static_cast<int8_t>(buffer[TandyImage::rows]);
  columns = static_cast<int8_t>(buffer[TandyImage::columns]);
  if (rows <= 0 || columns <= 0) return false;
  return buffer.size() >= static_cast<size_t>(TandyImage::size(rows, columns));
}

int image_pixel(std::span<const uint8_t> buffer, size_t k) { return static_cast<int8_t>(buffer[k]); }

}  // namespace

void tandy_set_colour(int16_t colour) { tandy_colour = colour; }

void tandy_set_pixel(int16_t x, int16_t y) {
  if (!on_screen(x, y)) return;
  store_nibble(x, y, tandy_colour);
}

int16_t tandy_get_pixel(int16_t x, int16_t y) {
  if (!on_screen(x, y)) return 0;
  uint8_t byte = video_read(VIDEO_SEGMENT, byte_offset(x, y));
  return static_cast<int16_t>(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

void tandy_put_pair(int16_t x, int16_t y, int16_t value) {
  if (!on_screen(x, y)) return;
  video_write(VIDEO_SEGMENT, byte_offset(x, y), low8(value));
}

void tandy_fill_bytes(int16_t x1, int16_t x2, int16_t y, int16_t value) {
  // A span inverted by more than one column would make the unsigned count
  // wrap to tens of thousands of bytes: such a call writes nothing.
  int span = x2 - x1 + 1;
  if (span < 0) return;
  // x1 may be off the left edge: the byte holding it is x1 div 2, rounded
  // down, so the run keeps its on-screen bytes in place.
  int first = x1 >= 0 ? x1 / 2 : -((1 - x1) / 2);
  store_run(y, first, span / 2, low8(value));
}

void tandy_hline_pair(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  uint8_t fill = fill_byte(tandy_colour);
  int left = x1;
  int right = x2;
  if (left % 2 != 0) {
    set_pixel_pair(left, y1, y2);
    ++left;
  }
  if (right % 2 == 0) {
    set_pixel_pair(right, y1, y2);
    --right;
  }
  tandy_fill_bytes(static_cast<int16_t>(left), static_cast<int16_t>(right), y1, fill);
  if (y2 != y1) tandy_fill_bytes(static_cast<int16_t>(left), static_cast<int16_t>(right), y2, fill);
}

void tandy_rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (control == RECT_BORDER) {
    tandy_hline_pair(x1, y1, x2, y2);
    for (int y = y1; y <= y2; ++y) {
      tandy_set_pixel(x1, static_cast<int16_t>(y));
      tandy_set_pixel(x2, static_cast<int16_t>(y));
    }
    return;
  }
  auto left = static_cast<int16_t>(x1 + 1);
  auto right = static_cast<int16_t>(x2 - 1);
  for (int y = y1; y <= y2; ++y) {
    tandy_hline_pair(left, static_cast<int16_t>(y), right, static_cast<int16_t>(y));
  }
}

void tandy_get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) {
  // Only as much as the buffer holds is stored.
  if (buffer.size() < TandyImage::pixels) return;
  buffer[TandyImage::rows] = low8(y2 - y1 + 1);
  buffer[TandyImage::columns] = low8(x2 - x1 + 1);
  size_t k = TandyImage::pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (k >= buffer.size()) return;
      buffer[k++] = static_cast<uint8_t>(tandy_get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)));
    }
  }
}

void tandy_put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action) {
  int rows = 0;
  int columns = 0;
  if (!image_counts(buffer, rows, columns)) return;
  size_t k = TandyImage::pixels;
  for (int yy = y; yy < y + rows; ++yy) {
    for (int xx = x; xx < x + columns; ++xx) {
      int v = image_pixel(buffer, k++);
      auto px = static_cast<int16_t>(xx);
      auto py = static_cast<int16_t>(yy);
      int colour = v;
      switch (action) {
        case PUT_OR: colour = v | tandy_get_pixel(px, py); break;
        case PUT_AND: colour = v & tandy_get_pixel(px, py); break;
        case PUT_INVERSE: colour = tandy_colours - v - 1; break;
        case PUT_XOR: colour = v ^ tandy_get_pixel(px, py); break;
        default: break;
      }
      tandy_colour = static_cast<int16_t>(colour);
      tandy_set_pixel(px, py);
    }
  }
}

void tandy_put_image_copy(int16_t x, int16_t y, std::span<const uint8_t> buffer) {
  int rows = 0;
  int columns = 0;
  if (!image_counts(buffer, rows, columns)) return;
  int x_end = x + columns - 1;
  bool lead = x % 2 != 0;
  // The colour word carries the pixels of the run as it goes, the newest in
  // its low nibble; a pair is stored at every odd column.
  int colour = tandy_colour;
  size_t k = TandyImage::pixels;
  for (int yy = y; yy < y + rows; ++yy) {
    auto in_row = [&](int xx) { return on_screen(xx, yy); };
    if (lead) {
      colour = image_pixel(buffer, k++);
      if (in_row(x)) store_nibble(x, yy, colour);
    }
    for (int xx = x + (lead ? 1 : 0); xx <= x_end; ++xx) {
      colour = shift_in(colour, image_pixel(buffer, k++));
      if (xx % 2 != 0 && in_row(xx)) video_write(VIDEO_SEGMENT, byte_offset(xx, yy), low8(colour));
    }
    if (x_end % 2 == 0) {
      colour = image_pixel(buffer, k - 1);
      if (in_row(x_end)) store_nibble(x_end, yy, colour);
    }
  }
  tandy_colour = static_cast<int16_t>(colour);
}

void tandy_copy_row_bytes(int16_t x, int16_t y_to, int16_t y_from, int16_t count) {
  if (!row_on_screen(y_to) || !row_on_screen(y_from) || x < 0 || x >= SCREEN_WIDTH) return;
  const int first = x / 2;
  const auto n = static_cast<uint16_t>(std::min<int>(static_cast<uint16_t>(count), ROW_BYTES - first));
  video_copy(VIDEO_SEGMENT, byte_offset(x, y_to), byte_offset(x, y_from), n);
}

void tandy_scroll_up(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t n) {
  // A negative n would pull rows from above the rectangle: it does nothing.
  if (n < 0) return;
  int height = y2 - y1 + 1;
  if (n >= height) {
    for (int y = y1; y <= y2; ++y) tandy_hline_pair(x1, static_cast<int16_t>(y), x2, static_cast<int16_t>(y));
    return;
  }
  bool lead = x1 % 2 != 0;
  bool trail = x2 % 2 == 0;
  int left = lead ? x1 + 1 : x1;
  int right = trail ? x2 - 1 : x2;
  int16_t saved = tandy_colour;
  auto bytes = static_cast<int16_t>(std::max(0, (right - left + 1) / 2));
  for (int i = 0; i < height - n; ++i) {
    auto to = static_cast<int16_t>(y1 + i);
    auto from = static_cast<int16_t>(y1 + n + i);
    tandy_copy_row_bytes(static_cast<int16_t>(left), to, from, bytes);
    if (lead) {
      tandy_colour = tandy_get_pixel(static_cast<int16_t>(left - 1), from);
      tandy_set_pixel(static_cast<int16_t>(left - 1), to);
    }
    if (trail) {
      tandy_colour = tandy_get_pixel(static_cast<int16_t>(right + 1), from);
      tandy_set_pixel(static_cast<int16_t>(right + 1), to);
    }
  }
  tandy_colour = saved;
  for (int y = y2 - n + 1; y <= y2; ++y) tandy_hline_pair(x1, static_cast<int16_t>(y), x2, static_cast<int16_t>(y));
}
