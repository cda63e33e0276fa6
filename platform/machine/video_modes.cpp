#include "platform/machine/video_modes.h"

#include <cstddef>
#include <initializer_list>

namespace {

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

}  // namespace

constinit const Palette FOUR_COLOURS = palette_of({0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF});
constinit const Palette TWO_COLOURS = palette_of({0x000000, 0xFFFFFF});
constinit const Palette SIXTEEN_COLOURS = sixteen_colour_palette();
constinit const Palette TWO_FIFTY_SIX_COLOURS = two_fifty_six_colour_palette();

