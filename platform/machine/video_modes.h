// The PC's video modes, one catalogue for every part of the machine and of
// the kit that needs to know a mode: the BIOS stand-in (the columns function
// 0Fh reports), the software adapter (its modes, their palettes and stored
// images), the display layer's switch (the sizes its Tandy back end reports),
// the fixer's tile geometry and the screenshot (which screen a mode shows).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// 0xRRGGBB per colour index.
using Palette = std::array<uint32_t, 256>;

// The palettes of the software adapter's modes at start.
extern const Palette TWO_COLOURS;
extern const Palette FOUR_COLOURS;
extern const Palette SIXTEEN_COLOURS;
extern const Palette TWO_FIFTY_SIX_COLOURS;  // the sixteen, greys and a colour wheel

struct VideoMode {
  int16_t number;  // the BIOS mode number
  bool graphics;
  int16_t columns;  // character cells across, as BIOS function 0Fh reports them
  int16_t rows;
  int16_t width;  // pixels; 0 x 0 in a text mode
  int16_t height;
  int16_t colours;
  // The software adapter's: whether it has the mode, its palette (nullptr
  // for a mode it lacks), and the bits of a pixel in one plane of its
  // stored image and the planes (0 in the text mode: no image).
  bool on_adapter;
  const Palette* palette;
  int16_t bits_per_pixel;
  int16_t planes;
};

// The text mode a PC starts in.
constexpr int16_t TEXT_MODE = 3;
// The Tandy 16-colour mode, whose screen is video memory at B800h.
constexpr int16_t TANDY_MODE = 9;

inline constexpr std::array<VideoMode, 15> VIDEO_MODES = {{
    // number, graphics, columns, rows, width, height, colours; on the adapter, palette, bits, planes
    {0, false, 40, 25, 0, 0, 2, false, nullptr, 0, 0},
    {1, false, 40, 25, 0, 0, 16, false, nullptr, 0, 0},
    {2, false, 80, 25, 0, 0, 2, false, nullptr, 0, 0},
    {3, false, 80, 25, 0, 0, 16, true, &SIXTEEN_COLOURS, 0, 0},
    {4, true, 40, 25, 320, 200, 4, true, &FOUR_COLOURS, 2, 1},
    {5, true, 40, 25, 320, 200, 4, false, nullptr, 0, 0},
    {6, true, 80, 25, 640, 200, 2, true, &TWO_COLOURS, 1, 1},
    {7, false, 80, 25, 0, 0, 2, false, nullptr, 0, 0},  // monochrome text
    {8, true, 20, 25, 160, 200, 16, false, nullptr, 0, 0},
    {9, true, 40, 25, 320, 200, 16, false, nullptr, 0, 0},
    {10, true, 80, 25, 640, 200, 4, false, nullptr, 0, 0},
    {13, true, 40, 25, 320, 200, 16, true, &SIXTEEN_COLOURS, 1, 4},
    {14, true, 80, 25, 640, 200, 16, true, &SIXTEEN_COLOURS, 1, 4},
    {18, true, 80, 30, 640, 480, 16, true, &SIXTEEN_COLOURS, 1, 4},
    {19, true, 40, 25, 320, 200, 256, true, &TWO_FIFTY_SIX_COLOURS, 8, 1},
}};

// The place of a mode in the catalogue, -1 for a mode it does not list.
constexpr int video_mode_index(int mode) {
  for (size_t i = 0; i < VIDEO_MODES.size(); ++i) {
    if (VIDEO_MODES[i].number == mode) return static_cast<int>(i);
  }
  return -1;
}

// The catalogue's entry of a mode, nullptr for a mode it does not list.
constexpr const VideoMode* video_mode(int mode) {
  const int i = video_mode_index(mode);
  return i < 0 ? nullptr : &VIDEO_MODES[static_cast<size_t>(i)];
}
