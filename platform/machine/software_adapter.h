// The software display adapter: the general graphics library's modes drawn
// into a framebuffer in memory, one byte per pixel.
//
// Modes: those of the catalogue (video_modes.h) with a palette: 3 (text,
// 80 x 25), 4 (320 x 200, 4 colours), 6 (640 x 200, 2), 13 (320 x 200, 16),
// 14 (640 x 200, 16), 18 (640 x 480, 16) and 19 (320 x 200, 256).  A mode set tells the BIOS installed the new mode, so
// that the screenshot knows which screen is visible; the adapter starts in
// the mode the BIOS reports when it is made.
//
// Choices of this adapter:
// - Set colour keeps the colour's low bits, as many as the mode has colours
//   (colour & (colours - 1)); a mode set makes the mode's highest colour
//   current and clears the screen to colour 0.
// - Rectangle: control 2 draws the frame, every other control fills.
// - Clear screen clears the whole screen, whatever the area code.
// - Drawing outside the screen is clipped: nothing is drawn, get pixel and
//   get image read 0 there.
// - Stored image: width and height as unsigned 16-bit little-endian words,
//   then for each row from the top, for each bit plane from plane 0, the
//   row's pixels packed from the most significant bit down, a row of a plane
//   padded to whole bytes.  Its size is 4 + height * planes *
//   ceil(width * bits per pixel / 8).  A buffer shorter than that is neither
//   filled nor drawn.
// - Put image actions: COPY (3) stores the image; OR (0), AND (1)
//   and XOR (4) combine it with the screen bit by bit; INVERSE (2) stores
//   the image's complement (NOT source) within the mode's colour bits; any
//   other action copies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine/graphics_library.h"
#include "platform/machine/video_modes.h"

// The stored image (see above), by the field offsets and the size rule.
namespace StoredImage {
constexpr size_t width = 0;
constexpr size_t height = 2;
constexpr size_t header_size = 4;

// The bytes of one plane of one row.
constexpr int64_t plane_row_bytes(const VideoMode& m, int64_t columns) {
  return (columns * m.bits_per_pixel + 7) / 8;
}
constexpr int64_t size(const VideoMode& m, int64_t columns, int64_t rows) {
  return static_cast<int64_t>(header_size) + rows * m.planes * plane_row_bytes(m, columns);
}
}  // namespace StoredImage

// The adapter's description of a mode, nullptr for one it does not have.
constexpr const VideoMode* adapter_mode(int mode) {
  const int i = video_mode_index(mode);
  return i >= 0 && VIDEO_MODES[static_cast<size_t>(i)].on_adapter ? &VIDEO_MODES[static_cast<size_t>(i)] : nullptr;
}

class SoftwareAdapter : public GraphicsLibrary {
 public:
  SoftwareAdapter();

  int16_t set_video_mode(int16_t mode) override;
  void get_video_config(VideoInfo& info) override;
  void set_colour(int16_t colour) override;
  void set_pixel(int16_t x, int16_t y) override;
  int16_t get_pixel(int16_t x, int16_t y) override;
  void rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void clear_screen(int16_t area) override;
  int32_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) override;
  void put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action) override;

  const VideoMode& mode() const { return *mode_; }
  int16_t colour() const { return colour_; }
  // The pixels of a graphics mode, row by row (empty in a text mode).
  std::span<const uint8_t> framebuffer() const;
  // Back to the mode found at start, as when the program began.
  void reset();

 private:
  void enter(const VideoMode& mode);
  void fill(int x1, int y1, int x2, int y2);

  const VideoMode* start_mode_;
  const VideoMode* mode_;
  int width_ = 0;
  int height_ = 0;
  uint8_t colour_mask_ = 0;
  uint8_t colour_ = 0;
  std::vector<uint8_t> pixels_;
};

// The machine's adapter, which a program that draws installs in main().
SoftwareAdapter& software_adapter();
