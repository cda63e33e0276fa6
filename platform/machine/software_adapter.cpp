#include "platform/machine/software_adapter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bytes/bytes.h"
#include "platform/machine/video_bios.h"

namespace {

using Palette = std::array<uint32_t, 256>;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
// A DAC level of 0 to 63 as an 8-bit intensity.
constexpr uint32_t level8(uint32_t v) { return (v << 2) | (v >> 4); }
constexpr uint32_t dac(uint32_t r, uint32_t g, uint32_t b) { return rgb(level8(r), level8(g), level8(b)); }

// The sixteen colours of the PC's 16-colour modes.
constexpr std::array<uint32_t, 16> SIXTEEN = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr Palette palette_of(std::initializer_list<uint32_t> colours) {
  Palette p{};
  size_t i = 0;
  for (uint32_t c : colours) p[i++] = c;
  return p;
}

constexpr Palette sixteen_colour_palette() {
  Palette p{};
  for (size_t i = 0; i < SIXTEEN.size(); ++i) p[i] = SIXTEEN[i];
  return p;
}

// The 256-colour mode's palette at start: the sixteen colours, sixteen
// greys, then 24 hues round the colour wheel at three saturations for each
// of three intensities, and eight blacks.
constexpr Palette two_fifty_six_colour_palette() {
  Palette p = sixteen_colour_palette();
  constexpr std::array<uint32_t, 16> greys = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                              0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (size_t i = 0; i < greys.size(); ++i) p[16 + i] = dac(greys[i], greys[i], greys[i]);
  // Steps of each colour channel round the wheel (index into the levels).
  constexpr std::array<std::array<uint8_t, 3>, 24> wheel = {{
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}}};
  // Five channel levels per intensity and saturation.
  constexpr std::array<std::array<uint8_t, 5>, 9> levels = {{
      {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
      {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
      {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}}};
  size_t i = 32;
  for (const auto& level : levels) {
    for (const auto& step : wheel) p[i++] = dac(level[step[0]], level[step[1]], level[step[2]]);
  }
  return p;  // 248 to 255 stay black
}

constexpr Palette FOUR_COLOURS = palette_of({0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF});
constexpr Palette TWO_COLOURS = palette_of({0x000000, 0xFFFFFF});
constexpr Palette SIXTEEN_COLOURS = sixteen_colour_palette();
constexpr Palette TWO_FIFTY_SIX_COLOURS = two_fifty_six_colour_palette();

constexpr std::array<AdapterMode, 7> MODES = {{
    {3, false, 0, 0, 80, 25, 16, 0, 0, &SIXTEEN_COLOURS},
    {4, true, 320, 200, 40, 25, 4, 2, 1, &FOUR_COLOURS},
    {6, true, 640, 200, 80, 25, 2, 1, 1, &TWO_COLOURS},
    {13, true, 320, 200, 40, 25, 16, 1, 4, &SIXTEEN_COLOURS},
    {14, true, 640, 200, 80, 25, 16, 1, 4, &SIXTEEN_COLOURS},
    {18, true, 640, 480, 80, 30, 16, 1, 4, &SIXTEEN_COLOURS},
    {19, true, 320, 200, 40, 25, 256, 8, 1, &TWO_FIFTY_SIX_COLOURS},
}};

constexpr int MAX_PIXELS = 640 * 480;

constexpr int16_t ADAPTER_ID = 8;       // the adapter class reported in the configuration
constexpr int16_t COLOUR_MONITOR = 2;
constexpr int16_t MEMORY_KB = 256;

constexpr size_t IMAGE_HEADER_SIZE = 4;
constexpr size_t IMAGE_WIDTH = 0;
constexpr size_t IMAGE_HEIGHT = 2;

// The bytes of one plane of one row of a stored image.
int64_t plane_row_bytes(const AdapterMode& m, int64_t width) { return (width * m.bits_per_pixel + 7) / 8; }

int64_t stored_size(const AdapterMode& m, int64_t width, int64_t height) {
  return static_cast<int64_t>(IMAGE_HEADER_SIZE) + height * m.planes * plane_row_bytes(m, width);
}

uint8_t combine(int16_t action, uint8_t screen, uint8_t image, uint8_t mask) {
  switch (action) {
    case 0: return static_cast<uint8_t>(screen | image);
    case 1: return static_cast<uint8_t>(screen & image);
    case 2: return static_cast<uint8_t>(~image & mask);
    case 4: return static_cast<uint8_t>(screen ^ image);
    default: return image;
  }
}

}  // namespace

const AdapterMode* adapter_mode(int16_t mode) {
  for (const AdapterMode& m : MODES) {
    if (m.number == mode) return &m;
  }
  return nullptr;
}

std::span<const AdapterMode> adapter_modes() { return MODES; }

SoftwareAdapter::SoftwareAdapter() : pixels_(MAX_PIXELS) {
  // The mode the machine is in when the adapter starts, as the BIOS reports it.
  BiosRegs regs;
  regs.set_ah(VIDEO_GET_MODE);
  video_bios().int10h(regs);
  const AdapterMode* found = adapter_mode(regs.al());
  start_mode_ = found != nullptr ? found : adapter_mode(ADAPTER_TEXT_MODE);
  mode_ = start_mode_;
  enter(*mode_);
}

void SoftwareAdapter::enter(const AdapterMode& m) {
  mode_ = &m;
  width_ = m.width;
  height_ = m.height;
  colour_mask_ = static_cast<uint8_t>(m.colours - 1);
  colour_ = colour_mask_;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
}

int16_t SoftwareAdapter::set_video_mode(int16_t mode) {
  const AdapterMode* m = mode == -1 ? start_mode_ : adapter_mode(mode);
  if (m == nullptr) return 0;
  enter(*m);
  BiosRegs regs;
  regs.set_ah(VIDEO_SET_MODE);
  regs.set_al(static_cast<uint8_t>(m->number));
  video_bios().int10h(regs);
  return m->text_rows;
}

void SoftwareAdapter::get_video_config(VideoInfo& info) {
  const AdapterMode& m = *mode_;
  info.pixels_across = m.width;
  info.pixels_down = m.height;
  info.text_columns = m.text_columns;
  info.text_rows = m.text_rows;
  info.colours = m.colours;
  info.bits_per_pixel = static_cast<int16_t>(m.bits_per_pixel * m.planes);
  info.pages = 1;
  info.mode = m.number;
  info.adapter = ADAPTER_ID;
  info.monitor = COLOUR_MONITOR;
  info.memory_kb = MEMORY_KB;
}

void SoftwareAdapter::set_colour(int16_t colour) { colour_ = static_cast<uint8_t>(colour & colour_mask_); }

void SoftwareAdapter::set_pixel(int16_t x, int16_t y) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) && static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
    pixels_[static_cast<size_t>(y * width_ + x)] = colour_;
  }
}

int16_t SoftwareAdapter::get_pixel(int16_t x, int16_t y) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) && static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
    return pixels_[static_cast<size_t>(y * width_ + x)];
  }
  return 0;
}

// Fills the rectangle, both corners included, clipped to the screen.
void SoftwareAdapter::fill(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    auto row = pixels_.begin() + y * width_;
    std::fill(row + x1, row + x2 + 1, colour_);
  }
}

void SoftwareAdapter::rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int left = std::min(x1, x2);
  int right = std::max(x1, x2);
  int top = std::min(y1, y2);
  int bottom = std::max(y1, y2);
  if (control != 2) {
    fill(left, top, right, bottom);
    return;
  }
  fill(left, top, right, top);
  fill(left, bottom, right, bottom);
  fill(left, top, left, bottom);
  fill(right, top, right, bottom);
}

void SoftwareAdapter::clear_screen(int16_t /*area*/) {
  if (mode_->graphics) {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    return;
  }
  // A text screen is cleared through the BIOS: blank it, cursor home.
  BiosRegs regs;
  regs.set_ah(VIDEO_SCROLL_UP);
  regs.bx = 0x0700;
  regs.dx = static_cast<uint16_t>(((TEXT_ROWS - 1) << 8) | (TEXT_COLUMNS - 1));
  video_bios().int10h(regs);
  regs = BiosRegs{};
  regs.set_ah(VIDEO_SET_CURSOR);
  video_bios().int10h(regs);
}

int32_t SoftwareAdapter::image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int64_t width = std::abs(x2 - x1) + 1;
  int64_t height = std::abs(y2 - y1) + 1;
  return static_cast<int32_t>(stored_size(*mode_, width, height));
}

void SoftwareAdapter::get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) {
  const AdapterMode& m = *mode_;
  int left = std::min(x1, x2);
  int top = std::min(y1, y2);
  int width = std::abs(x2 - x1) + 1;
  int height = std::abs(y2 - y1) + 1;
  int64_t size = stored_size(m, width, height);
  if (static_cast<int64_t>(buffer.size()) < size) return;
  std::fill(buffer.begin(), buffer.begin() + size, uint8_t{0});
  bytes::put_u16le(buffer, IMAGE_WIDTH, static_cast<uint16_t>(width));
  bytes::put_u16le(buffer, IMAGE_HEIGHT, static_cast<uint16_t>(height));
  if (m.planes == 0) return;
  int64_t row_bytes = plane_row_bytes(m, width);
  int bpp = m.bits_per_pixel;
  uint8_t value_mask = static_cast<uint8_t>((1u << bpp) - 1);
  for (int row = 0; row < height; ++row) {
    for (int plane = 0; plane < m.planes; ++plane) {
      size_t at = IMAGE_HEADER_SIZE + static_cast<size_t>((row * m.planes + plane) * row_bytes);
      for (int column = 0; column < width; ++column) {
        int colour = get_pixel(static_cast<int16_t>(left + column), static_cast<int16_t>(top + row));
        int value = (colour >> (plane * bpp)) & value_mask;
        int bit = column * bpp;
        buffer[at + static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(value << (8 - bpp - bit % 8));
      }
    }
  }
}

void SoftwareAdapter::put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action) {
  const AdapterMode& m = *mode_;
  if (buffer.size() < IMAGE_HEADER_SIZE || m.planes == 0) return;
  int width = bytes::get_u16le(buffer, IMAGE_WIDTH);
  int height = bytes::get_u16le(buffer, IMAGE_HEIGHT);
  if (static_cast<int64_t>(buffer.size()) < stored_size(m, width, height)) return;
  int64_t row_bytes = plane_row_bytes(m, width);
  int bpp = m.bits_per_pixel;
  uint8_t value_mask = static_cast<uint8_t>((1u << bpp) - 1);
  for (int row = 0; row < height; ++row) {
    int sy = y + row;
    if (sy < 0 || sy >= height_) continue;
    for (int column = 0; column < width; ++column) {
      int sx = x + column;
      if (sx < 0 || sx >= width_) continue;
      int colour = 0;
      int bit = column * bpp;
      for (int plane = 0; plane < m.planes; ++plane) {
        size_t at = IMAGE_HEADER_SIZE + static_cast<size_t>((row * m.planes + plane) * row_bytes + bit / 8);
        int value = (buffer[at] >> (8 - bpp - bit % 8)) & value_mask;
        colour |= value << (plane * bpp);
      }
      uint8_t& pixel = pixels_[static_cast<size_t>(sy * width_ + sx)];
      pixel = combine(action, pixel, static_cast<uint8_t>(colour), colour_mask_);
    }
  }
}

std::span<const uint8_t> SoftwareAdapter::framebuffer() const {
  return std::span<const uint8_t>(pixels_).first(static_cast<size_t>(width_ * height_));
}

void SoftwareAdapter::reset() {
  enter(*start_mode_);
}

SoftwareAdapter& software_adapter() {
  static SoftwareAdapter adapter;
  return adapter;
}
