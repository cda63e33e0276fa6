/*
 * Decides from a setting whether a window is wanted, stretches a screen of any size to the fixed
 * monitor picture, and works out where that picture sits in a window. The three functions share no
 * state.
 */
#include "platform/screen/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool screen_window_asked(const char* program, const char* setting) {
  // Unset, empty and "none" refuse silently; only an unknown word is reported.
  if (setting == nullptr || setting[0] == 0 || std::strcmp(setting, "none") == 0) return false;
  if (std::strcmp(setting, "window") != 0) {
    std::fprintf(stderr, "%s: ZAN_SCREEN=%s is neither window nor none; no window\n", program, setting);
    return false;
  }
  return true;
}

RgbImage monitor_picture(const RgbImage& screen) {
  RgbImage picture(MONITOR_WIDTH, MONITOR_HEIGHT);
  if (screen.width <= 0 || screen.height <= 0) return picture;
  const size_t across = static_cast<size_t>(MONITOR_WIDTH) * 3;
  for (int y = 0; y < MONITOR_HEIGHT; ++y) {
    // Nearest source row, rounded down: y stays below MONITOR_HEIGHT, so the result stays below
    // screen.height.
    const int source_y = static_cast<int>(static_cast<int64_t>(y) * screen.height / MONITOR_HEIGHT);
    // A row that shows the same source row as the one above is a copy of it.
    if (y > 0 && source_y == static_cast<int>(static_cast<int64_t>(y - 1) * screen.height / MONITOR_HEIGHT)) {
      auto above = picture.rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y - 1) * across);
      std::copy(above, above + static_cast<std::ptrdiff_t>(across), above + static_cast<std::ptrdiff_t>(across));
      continue;
    }
    for (int x = 0; x < MONITOR_WIDTH; ++x) {
      const int source_x = static_cast<int>(static_cast<int64_t>(x) * screen.width / MONITOR_WIDTH);
      picture.set_pixel(x, y, screen.pixel(source_x, source_y));
    }
  }
  return picture;
}

PictureRect picture_rect(int window_width, int window_height) {
  if (window_width <= 0 || window_height <= 0) return {};
  PictureRect rect;
  // Whole multiples keep all pixels equally large; 0 means the window is smaller than the picture.
  const int scale = std::min(window_width / MONITOR_WIDTH, window_height / MONITOR_HEIGHT);
  if (scale >= 1) {
    rect.width = scale * MONITOR_WIDTH;
    rect.height = scale * MONITOR_HEIGHT;
  } else if (int64_t{window_width} * 3 <= int64_t{window_height} * 4) {
    rect.width = window_width;
    rect.height = window_width * 3 / 4;
  } else {
    rect.width = window_height * 4 / 3;
    rect.height = window_height;
  }
  // Centred, with an odd spare pixel going right or below.
  rect.x = (window_width - rect.width) / 2;
  rect.y = (window_height - rect.height) / 2;
  return rect;
}
