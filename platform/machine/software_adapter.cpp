/*
 * Draws into a framebuffer in memory, one byte per pixel holding its colour number, and passes
 * mode changes and the clearing of a text screen on to the video BIOS. enter() sets the size,
 * colour mask and blank pixels that the drawing calls then rely on. get_image() and put_image()
 * convert between those bytes and stored images, whose rows are split into planes of packed bits.
 * The public calls that alter the screen hold a ScreenChange while they do so.
 */
#include "platform/machine/software_adapter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bytes/bytes.h"
#include "platform/machine/screen_watch.h"
#include "platform/machine/video_bios.h"

namespace {

// The pixels of the adapter's largest screen.
constexpr int MAX_PIXELS = [] {
  // The constructor allocates this much once; enter() then only changes how much of it is in use.
  int most = 0;
  for (const VideoMode& m : VIDEO_MODES) {
    if (m.on_adapter) most = std::max(most, m.width * m.height);
  }
  return most;
}();

constexpr int16_t ADAPTER_ID = 8;       // the adapter class reported in the configuration
constexpr int16_t COLOUR_MONITOR = 2;
constexpr int16_t MEMORY_KB = 256;

// Any action not listed, 3 included, simply copies the image. Only the inversion needs the mask:
// image 5 in 16 colours gives ~5 & 15 = 10, where the bare inversion would set bits no colour has.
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

SoftwareAdapter::SoftwareAdapter() : pixels_(MAX_PIXELS) {
  // The mode the machine is in when the adapter starts, as the BIOS reports it.
  BiosRegs regs;
  regs.set_ah(VIDEO_GET_MODE);
  video_bios().int10h(regs);
  const VideoMode* found = adapter_mode(regs.al());
  // The BIOS may be in a mode this adapter does not have; the text mode then stands in as the
  // start mode.
  start_mode_ = found != nullptr ? found : adapter_mode(TEXT_MODE);
  mode_ = start_mode_;
  enter(*mode_);
}

void SoftwareAdapter::enter(const VideoMode& m) {
  mode_ = &m;
  width_ = m.width;
  height_ = m.height;
  // Works as a mask because the number of colours is a power of two: 16 colours give 15. The
  // drawing colour starts out as the highest one.
  colour_mask_ = static_cast<uint8_t>(m.colours - 1);
  colour_ = colour_mask_;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
}

int16_t SoftwareAdapter::set_video_mode(int16_t mode) {
  const VideoMode* m = mode == -1 ? start_mode_ : adapter_mode(mode);
  // An unknown mode is refused before anything is touched.
  if (m == nullptr) return 0;
  // Covers both the cleared framebuffer and the BIOS's mode, so a watcher cannot copy a frame
  // between the two.
  ScreenChange change;
  enter(*m);
  BiosRegs regs;
  regs.set_ah(VIDEO_SET_MODE);
  regs.set_al(static_cast<uint8_t>(m->number));
  video_bios().int10h(regs);
  // The row count doubles as the non-zero sign of success.
  return m->rows;
}

void SoftwareAdapter::get_video_config(VideoInfo& info) {
  const VideoMode& m = *mode_;
  info.pixels_across = m.width;
  info.pixels_down = m.height;
  info.text_columns = m.columns;
  info.text_rows = m.rows;
  info.colours = m.colours;
  // The table counts bits per plane: 1 bit in each of 4 planes is reported as 4.
  info.bits_per_pixel = static_cast<int16_t>(m.bits_per_pixel * m.planes);
  info.pages = 1;
  info.mode = m.number;
  info.adapter = ADAPTER_ID;
  info.monitor = COLOUR_MONITOR;
  info.memory_kb = MEMORY_KB;
}

void SoftwareAdapter::set_colour(int16_t colour) { colour_ = static_cast<uint8_t>(colour & colour_mask_); }

void SoftwareAdapter::set_pixel(int16_t x, int16_t y) {
  ScreenChange change;
  // As unsigned, a negative coordinate becomes a huge number (-1 is 4294967295), so one comparison
  // checks both edges.
  if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) && static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
    pixels_[static_cast<size_t>(y * width_ + x)] = colour_;
  }
}

int16_t SoftwareAdapter::get_pixel(int16_t x, int16_t y) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) && static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
    return pixels_[static_cast<size_t>(y * width_ + x)];
  }
  // Off the screen reads as colour 0, which is what get_image() stores for the parts of a
  // rectangle outside it.
  return 0;
}

// Fills the rectangle, both corners included, clipped to the screen.
void SoftwareAdapter::fill(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  // A rectangle wholly outside ends up reversed: on a screen 640 wide, columns 700 to 750 become
  // 700 to 639, and nothing is drawn.
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    auto row = pixels_.begin() + y * width_;
    std::fill(row + x1, row + x2 + 1, colour_);
  }
}

void SoftwareAdapter::rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  ScreenChange change;
  int left = std::min(x1, x2);
  int right = std::max(x1, x2);
  int top = std::min(y1, y2);
  int bottom = std::max(y1, y2);
  // Every control other than 2 fills.
  if (control != 2) {
    fill(left, top, right, bottom);
    return;
  }
  // The frame is four fills one pixel thick, each clipped by itself: a side that lies off the
  // screen is left out, not drawn along the edge.
  fill(left, top, right, top);
  fill(left, bottom, right, bottom);
  fill(left, top, left, bottom);
  fill(right, top, right, bottom);
}

void SoftwareAdapter::clear_screen(int16_t /*area*/) {
  ScreenChange change;
  if (mode_->graphics) {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    return;
  }
  // A text screen is cleared through the BIOS: blank it, cursor home.
  BiosRegs regs;
  regs.set_ah(VIDEO_SCROLL_UP);
  // BH holds the attribute for the blanked cells, 07h, light grey on black.
  regs.bx = 0x0700;
  // The window's lower right corner, row in DH and column in DL: 25 rows of 80 columns would give
  // 184Fh.
  regs.dx = static_cast<uint16_t>(((TEXT_ROWS - 1) << 8) | (TEXT_COLUMNS - 1));
  video_bios().int10h(regs);
  // Without fresh registers DX would still hold that corner, and the cursor would go there instead
  // of home.
  regs = BiosRegs{};
  regs.set_ah(VIDEO_SET_CURSOR);
  video_bios().int10h(regs);
}

int32_t SoftwareAdapter::image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Corners may come in either order and both count: columns 10 and 19 make a width of 10.
  int64_t width = std::abs(x2 - x1) + 1;
  int64_t height = std::abs(y2 - y1) + 1;
  return static_cast<int32_t>(StoredImage::size(*mode_, width, height));
}

void SoftwareAdapter::get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) {
  const VideoMode& m = *mode_;
  int left = std::min(x1, x2);
  int top = std::min(y1, y2);
  int width = std::abs(x2 - x1) + 1;
  int height = std::abs(y2 - y1) + 1;
  int64_t size = StoredImage::size(m, width, height);
  // A buffer too small for the whole image is left as it was.
  if (static_cast<int64_t>(buffer.size()) < size) return;
  // The pixels are ORed in below, so old contents would show through.
  std::fill(buffer.begin(), buffer.begin() + size, uint8_t{0});
  bytes::put_u16le(buffer, StoredImage::width, static_cast<uint16_t>(width));
  bytes::put_u16le(buffer, StoredImage::height, static_cast<uint16_t>(height));
  // A mode without planes has no pixels to store; only the width and height are written.
  if (m.planes == 0) return;
  int64_t row_bytes = StoredImage::plane_row_bytes(m, width);
  int bpp = m.bits_per_pixel;
  uint8_t value_mask = static_cast<uint8_t>((1u << bpp) - 1);
  for (int row = 0; row < height; ++row) {
    for (int plane = 0; plane < m.planes; ++plane) {
      // All planes of a row lie together before the next row: with 4 planes, row 2, plane 1 is
      // strip 2 * 4 + 1 = 9.
      size_t at = StoredImage::header_size + static_cast<size_t>((row * m.planes + plane) * row_bytes);
      for (int column = 0; column < width; ++column) {
        int colour = get_pixel(static_cast<int16_t>(left + column), static_cast<int16_t>(top + row));
        // Picks this plane's share of the colour: at 1 bit per plane, colour 5 gives 1, 0, 1, 0
        // for planes 0 to 3.
        int value = (colour >> (plane * bpp)) & value_mask;
        int bit = column * bpp;
        // The leftmost pixel takes the highest bits. At 2 bits per pixel, column 5 starts at bit
        // 10: byte 1, shifted left by 8 - 2 - 2 = 4.
        buffer[at + static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(value << (8 - bpp - bit % 8));
      }
    }
  }
}

void SoftwareAdapter::put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action) {
  const VideoMode& m = *mode_;
  // The planes and bits come from the current mode, not from the image, so an image must be put in
  // a mode with the layout it was taken in.
  if (buffer.size() < StoredImage::header_size || m.planes == 0) return;
  int width = bytes::get_u16le(buffer, StoredImage::width);
  int height = bytes::get_u16le(buffer, StoredImage::height);
  // The stored width and height decide what is read below, so the buffer is measured against them
  // first.
  if (static_cast<int64_t>(buffer.size()) < StoredImage::size(m, width, height)) return;
  ScreenChange change;
  int64_t row_bytes = StoredImage::plane_row_bytes(m, width);
  int bpp = m.bits_per_pixel;
  uint8_t value_mask = static_cast<uint8_t>((1u << bpp) - 1);
  for (int row = 0; row < height; ++row) {
    int sy = y + row;
    // Clipping skips single rows and columns, so an image partly off the screen still shows its
    // visible part in the right place.
    if (sy < 0 || sy >= height_) continue;
    for (int column = 0; column < width; ++column) {
      int sx = x + column;
      if (sx < 0 || sx >= width_) continue;
      int colour = 0;
      int bit = column * bpp;
      for (int plane = 0; plane < m.planes; ++plane) {
        size_t at = StoredImage::header_size + static_cast<size_t>((row * m.planes + plane) * row_bytes + bit / 8);
        int value = (buffer[at] >> (8 - bpp - bit % 8)) & value_mask;
        // Undoes the split made by get_image(): bits 1, 0, 1, 0 from planes 0 to 3 make colour 5
        // again.
        colour |= value << (plane * bpp);
      }
      uint8_t& pixel = pixels_[static_cast<size_t>(sy * width_ + sx)];
      pixel = combine(action, pixel, static_cast<uint8_t>(colour), colour_mask_);
    }
  }
}

std::span<const uint8_t> SoftwareAdapter::framebuffer() const {
  // Only the part the current mode uses, with row y starting at y * width_; the buffer may be
  // larger.
  return std::span<const uint8_t>(pixels_).first(static_cast<size_t>(width_ * height_));
}

void SoftwareAdapter::reset() {
  ScreenChange change;
  // Resets the adapter's own state only; unlike set_video_mode(), it makes no BIOS call.
  enter(*start_mode_);
}

SoftwareAdapter& software_adapter() {
  // Built on the first call, when the constructor asks the BIOS for its mode: the BIOS must be
  // ready by then, and the mode it reports at that moment becomes the start mode if the adapter
  // has it.
  static SoftwareAdapter adapter;
  return adapter;
}
