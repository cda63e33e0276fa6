/*
 * Takes a picture of the visible screen in two steps: a capture copies the screen's raw bytes into
 * a ScreenFrame, and a render turns that frame into RGB. The frame's kind links the steps, since
 * it tells render_screen how the bytes are laid out. screenshot runs both on the current screen,
 * while the render_*_screen functions skip the mode choice and force one kind.
 */
#include "platform/picture/screenshot.h"

#include "platform/machine/video_memory.h"
#include "platform/picture/text_cells.h"

namespace {

bool is_text_mode(int mode) {
  const VideoMode* m = video_mode(mode);
  return m != nullptr && !m->graphics;
}

// Only the palette's address is kept, so the palette must outlive the frame; the pixels are
// copied.
void capture_adapter(const SoftwareAdapter& adapter, ScreenFrame& frame) {
  const VideoMode& mode = adapter.mode();
  frame.kind = ScreenFrame::Kind::ADAPTER;
  frame.width = mode.width;
  frame.height = mode.height;
  frame.palette = mode.palette;
  std::span<const uint8_t> pixels = adapter.framebuffer();
  frame.bytes.assign(pixels.begin(), pixels.end());
}

// Width, height and palette keep the values of an earlier capture, as render_tandy works from
// constants alone.
void capture_tandy(std::span<const uint8_t, VIDEO_MEMORY_SIZE> memory, ScreenFrame& frame) {
  frame.kind = ScreenFrame::Kind::TANDY;
  frame.bytes.assign(memory.begin(), memory.end());
}

void capture_text(const StandInBios& bios, ScreenFrame& frame) {
  frame.kind = ScreenFrame::Kind::TEXT;
  frame.bytes.resize(static_cast<size_t>(TEXT_ROWS * TEXT_COLUMNS * 2));
  size_t at = 0;
  for (int row = 0; row < TEXT_ROWS; ++row) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      const TextCell& cell = bios.cell(row, column);
      frame.bytes[at++] = cell.character;
      frame.bytes[at++] = cell.attribute;
    }
  }
}

// Needs a frame filled by capture_adapter: the palette pointer is followed unchecked.
RgbImage render_adapter(const ScreenFrame& frame) {
  RgbImage image(frame.width, frame.height);
  const auto& palette = *frame.palette;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      image.set_pixel(x, y, palette[frame.bytes[static_cast<size_t>(y * frame.width + x)]]);
    }
  }
  return image;
}

RgbImage render_tandy(const ScreenFrame& frame) {
  RgbImage image(TANDY_WIDTH, TANDY_HEIGHT);
  const Palette& palette = SIXTEEN_COLOURS;
  for (int y = 0; y < TANDY_HEIGHT; ++y) {
    // Rows are looked up through tandy_row_offset rather than taken as consecutive in video
    // memory.
    const size_t row = tandy_row_offset(y);
    for (int x = 0; x < TANDY_WIDTH; ++x) {
      uint8_t byte = frame.bytes[row + static_cast<size_t>(x / 2)];
      // Two pixels share a byte, the left one in the high nibble: 4Ah gives colour 4, then colour
      // 10.
      image.set_pixel(x, y, palette[x % 2 == 0 ? byte >> 4 : byte & 0x0F]);
    }
  }
  return image;
}

// Reads the bytes in the order capture_text stored them, so both must walk the cells alike.
RgbImage render_text(const ScreenFrame& frame) {
  RgbImage image(TEXT_COLUMNS * TEXT_CELL_WIDTH, TEXT_ROWS * TEXT_CELL_HEIGHT);
  const Palette& palette = SIXTEEN_COLOURS;
  size_t at = 0;
  for (int row = 0; row < TEXT_ROWS; ++row) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      const uint8_t character = frame.bytes[at++];
      const uint8_t attribute = frame.bytes[at++];
      uint32_t foreground = palette[attribute & 0x0F];
      // Blinking is not drawn: attributes 1Eh and 9Eh both give colour 14 on colour 1.
      uint32_t background = palette[(attribute >> 4) & 0x07];  // bit 7 blinks
      for (int y = 0; y < TEXT_CELL_HEIGHT; ++y) {
        uint8_t bits = text_cell_row(character, y);
        for (int x = 0; x < TEXT_CELL_WIDTH; ++x) {
          image.set_pixel(column * TEXT_CELL_WIDTH + x, row * TEXT_CELL_HEIGHT + y,
                          (bits & (0x80 >> x)) != 0 ? foreground : background);
        }
      }
    }
  }
  return image;
}

}  // namespace

// The adapter counts only while its graphics mode is also the BIOS's mode, so one left in another
// mode does not hide the text screen. This test comes first and therefore wins over the two below
// it.
void capture_screen(const MachineScreens& screens, ScreenFrame& frame) {
  const int mode = screens.bios.mode();
  const VideoMode& active = screens.adapter.mode();
  if (active.graphics && active.number == mode) {
    capture_adapter(screens.adapter, frame);
  } else if (mode == TANDY_MODE) {
    capture_tandy(screens.video_memory, frame);
  } else if (is_text_mode(mode)) {
    capture_text(screens.bios, frame);
  } else {
    frame.kind = ScreenFrame::Kind::BLANK;
    // Clearing drops the previous capture's bytes from a reused frame.
    frame.bytes.clear();
  }
}

RgbImage render_screen(const ScreenFrame& frame) {
  switch (frame.kind) {
    case ScreenFrame::Kind::ADAPTER: return render_adapter(frame);
    case ScreenFrame::Kind::TANDY: return render_tandy(frame);
    case ScreenFrame::Kind::TEXT: return render_text(frame);
    case ScreenFrame::Kind::BLANK: break;
  }
  // A new RgbImage is zero-filled, which makes the blank screen black.
  return RgbImage(TANDY_WIDTH, TANDY_HEIGHT);
}

RgbImage render_adapter_screen(const SoftwareAdapter& adapter) {
  ScreenFrame frame;
  capture_adapter(adapter, frame);
  return render_adapter(frame);
}

RgbImage render_tandy_screen(std::span<const uint8_t, VIDEO_MEMORY_SIZE> memory) {
  ScreenFrame frame;
  capture_tandy(memory, frame);
  return render_tandy(frame);
}

RgbImage render_text_screen(const StandInBios& bios) {
  ScreenFrame frame;
  capture_text(bios, frame);
  return render_text(frame);
}

RgbImage screenshot(const MachineScreens& screens) {
  ScreenFrame frame;
  capture_screen(screens, frame);
  return render_screen(frame);
}

bool write_screenshot(const char* path, const MachineScreens& screens, std::string* reason) {
  return write_png(path, screenshot(screens), reason);
}
