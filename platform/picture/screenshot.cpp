#include "platform/picture/screenshot.h"

#include "platform/machine/video_memory.h"
#include "platform/picture/text_cells.h"

namespace {

bool is_text_mode(int mode) {
  const VideoMode* m = video_mode(mode);
  return m != nullptr && !m->graphics;
}

}  // namespace

RgbImage render_adapter_screen(const SoftwareAdapter& adapter) {
  const VideoMode& mode = adapter.mode();
  RgbImage image(mode.width, mode.height);
  std::span<const uint8_t> pixels = adapter.framebuffer();
  const auto& palette = *mode.palette;
  for (int y = 0; y < mode.height; ++y) {
    for (int x = 0; x < mode.width; ++x) image.set_pixel(x, y, palette[pixels[static_cast<size_t>(y * mode.width + x)]]);
  }
  return image;
}

RgbImage render_tandy_screen(std::span<const uint8_t, VIDEO_MEMORY_SIZE> memory) {
  RgbImage image(TANDY_WIDTH, TANDY_HEIGHT);
  const Palette& palette = SIXTEEN_COLOURS;
  for (int y = 0; y < TANDY_HEIGHT; ++y) {
    const size_t row = tandy_row_offset(y);
    for (int x = 0; x < TANDY_WIDTH; ++x) {
      uint8_t byte = memory[row + static_cast<size_t>(x / 2)];
      image.set_pixel(x, y, palette[x % 2 == 0 ? byte >> 4 : byte & 0x0F]);
    }
  }
  return image;
}

RgbImage render_text_screen(const StandInBios& bios) {
  RgbImage image(TEXT_COLUMNS * TEXT_CELL_WIDTH, TEXT_ROWS * TEXT_CELL_HEIGHT);
  const Palette& palette = SIXTEEN_COLOURS;
  for (int row = 0; row < TEXT_ROWS; ++row) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      const TextCell& cell = bios.cell(row, column);
      uint32_t foreground = palette[cell.attribute & 0x0F];
      uint32_t background = palette[(cell.attribute >> 4) & 0x07];  // bit 7 blinks
      for (int y = 0; y < TEXT_CELL_HEIGHT; ++y) {
        uint8_t bits = text_cell_row(cell.character, y);
        for (int x = 0; x < TEXT_CELL_WIDTH; ++x) {
          image.set_pixel(column * TEXT_CELL_WIDTH + x, row * TEXT_CELL_HEIGHT + y,
                          (bits & (0x80 >> x)) != 0 ? foreground : background);
        }
      }
    }
  }
  return image;
}

RgbImage screenshot(const MachineScreens& screens) {
  int mode = screens.bios.mode();
  const VideoMode& active = screens.adapter.mode();
  if (active.graphics && active.number == mode) return render_adapter_screen(screens.adapter);
  if (mode == TANDY_MODE) return render_tandy_screen(screens.video_memory);
  if (is_text_mode(mode)) return render_text_screen(screens.bios);
  return RgbImage(TANDY_WIDTH, TANDY_HEIGHT);
}

bool write_screenshot(const char* path, const MachineScreens& screens, std::string* reason) {
  return write_png(path, screenshot(screens), reason);
}
