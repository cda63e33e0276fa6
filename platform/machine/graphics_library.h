// The general graphics library for the PC display adapters.
//
// The kit's display layer asks one operation of it for each of its own.  A
// program that draws installs the software adapter (software_adapter.h) in
// main(); tests install others, such as a recording fake.
#pragma once

#include <cstdint>
#include <span>

// The library's video configuration record: eleven signed 16-bit words.
struct VideoInfo {
  int16_t pixels_across = 0;  // word 0
  int16_t pixels_down = 0;    // word 1
  int16_t text_columns = 0;   // word 2
  int16_t text_rows = 0;      // word 3
  int16_t colours = 0;        // word 4
  int16_t bits_per_pixel = 0; // word 5
  int16_t pages = 0;          // word 6
  int16_t mode = 0;           // word 7
  int16_t adapter = 0;        // word 8
  int16_t monitor = 0;        // word 9
  int16_t memory_kb = 0;      // word 10
};

class GraphicsLibrary {
 public:
  virtual ~GraphicsLibrary() = default;
  // Switches to a mode; -1 returns to the mode active at start.  Non-zero on
  // success, 0 when the mode is not available (and nothing changes).
  virtual int16_t set_video_mode(int16_t mode) = 0;
  virtual void get_video_config(VideoInfo& info) = 0;
  virtual void set_colour(int16_t colour) = 0;
  virtual void set_pixel(int16_t x, int16_t y) = 0;
  virtual int16_t get_pixel(int16_t x, int16_t y) = 0;
  // control 2: frame, 3: filled; in the current colour.
  virtual void rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) = 0;
  virtual void clear_screen(int16_t area) = 0;
  // Bytes that get_image writes for the rectangle.
  virtual int32_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = 0;
  virtual void get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) = 0;
  virtual void put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action) = 0;
};

// The library installed; none installed is a mistake of the program.
// Inline, since every pixel drawn asks for it: one load and a test, where a
// call per pixel would cost as much as the drawing itself.
namespace graphics_library_detail {
extern GraphicsLibrary* installed;  // nullptr: none
[[noreturn]] void missing();
}  // namespace graphics_library_detail
inline GraphicsLibrary& graphics_library() {
  GraphicsLibrary* installed = graphics_library_detail::installed;
  if (installed == nullptr) [[unlikely]] graphics_library_detail::missing();
  return *installed;
}
// Installs a library; nullptr leaves none.
void install_graphics_library(GraphicsLibrary* library);
