// The back-end switch: every drawing operation goes to the graphics library
// while the host's tandy_backend is 0, to the Tandy driver otherwise.  Also
// the Tandy back end's mode handling through the video BIOS.
#include "display/display.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_modes.h"

namespace {

constexpr int16_t LAST_TABLE_MODE = 10;

// What the Tandy back end reports of a BIOS mode: a text mode's columns and
// rows, a graphics mode's pixels, and its colours.  The kit's table gives
// mode 7, the monochrome text mode, as 320 x 200 in 2 colours.
constexpr BiosModeRow reported(int number) {
  const VideoMode& m = *video_mode(number);
  if (number == 7) return {320, 200, m.colours};
  if (!m.graphics) return {m.columns, m.rows, m.colours};
  return {m.width, m.height, m.colours};
}

constexpr bool same(const BiosModeRow& a, const BiosModeRow& b) {
  return a.across == b.across && a.down == b.down && a.colours == b.colours;
}

}  // namespace

constexpr BiosModeRow bios_mode_table[11] = {
    reported(0), reported(1), reported(2), reported(3), reported(4),  reported(5),
    reported(6), reported(7), reported(8), reported(9), reported(10),
};
static_assert(same(bios_mode_table[0], {40, 25, 2}) && same(bios_mode_table[1], {40, 25, 16}) &&
              same(bios_mode_table[2], {80, 25, 2}) && same(bios_mode_table[3], {80, 25, 16}) &&
              same(bios_mode_table[4], {320, 200, 4}) && same(bios_mode_table[5], {320, 200, 4}) &&
              same(bios_mode_table[6], {640, 200, 2}) && same(bios_mode_table[7], {320, 200, 2}) &&
              same(bios_mode_table[8], {160, 200, 16}) && same(bios_mode_table[9], {320, 200, 16}) &&
              same(bios_mode_table[10], {640, 200, 4}));

int16_t tandy_set_mode(int16_t mode) {
  BiosRegs regs;
  regs.set_ah(VIDEO_SET_MODE);
  regs.set_al(static_cast<uint8_t>(mode));
  bios_int10h(regs);
  tandy_colour = 0;
  int16_t active = 0;
  int16_t across = 0;
  int16_t down = 0;
  int16_t colours = tandy_colours;
  tandy_query_mode(active, across, down, colours);
  tandy_colours = colours;
  return mode;
}

int16_t tandy_query_mode(int16_t& mode, int16_t& across, int16_t& down, int16_t& colours) {
  BiosRegs regs;
  regs.set_ah(VIDEO_GET_MODE);
  bios_int10h(regs);
  mode = regs.al();
  if (mode <= LAST_TABLE_MODE) {
    const BiosModeRow& row = bios_mode_table[mode];
    across = row.across;
    down = row.down;
    colours = row.colours;
  }
  return mode;
}

int16_t display_set_mode(int16_t mode) {
  if (tandy_backend == 0) return graphics_library().set_video_mode(mode);
  return tandy_set_mode(mode == -1 ? TEXT_MODE : mode);
}

int16_t display_get_info(VideoInfo& info) {
  if (tandy_backend == 0) {
    graphics_library().get_video_config(info);
    return 0;
  }
  // A mode beyond the table reports nothing for its size and colours: the
  // record keeps what it held.
  int16_t mode = 0;
  int16_t across = info.pixels_across;
  int16_t down = info.pixels_down;
  int16_t colours = info.colours;
  tandy_query_mode(mode, across, down, colours);
  info.pixels_across = across;
  info.pixels_down = down;
  info.colours = colours;
  info.mode = mode;
  return 0;
}

void display_clear(int16_t area) {
  if (tandy_backend == 0) {
    graphics_library().clear_screen(area);
    return;
  }
  tandy_set_mode(TANDY_MODE);
}

void display_set_colour(int16_t colour) {
  if (tandy_backend == 0) {
    graphics_library().set_colour(colour);
    return;
  }
  tandy_set_colour(colour);
}

void display_set_pixel(int16_t x, int16_t y) {
  if (tandy_backend == 0) {
    graphics_library().set_pixel(x, y);
    return;
  }
  tandy_set_pixel(x, y);
}

int16_t display_get_pixel(int16_t x, int16_t y) {
  if (tandy_backend == 0) return graphics_library().get_pixel(x, y);
  return tandy_get_pixel(x, y);
}

void display_rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (tandy_backend == 0) {
    graphics_library().rectangle(control, x1, y1, x2, y2);
    return;
  }
  tandy_rectangle(control, x1, y1, x2, y2);
}

int32_t display_image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (tandy_backend == 0) return graphics_library().image_size(x1, y1, x2, y2);
  // A TandyImage: one byte per pixel and the two count bytes.
  int32_t rows = static_cast<int16_t>(y2 - y1 + 1);
  int32_t columns = static_cast<int16_t>(x2 - x1 + 1);
  return TandyImage::size(rows, columns);
}

void display_get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) {
  if (tandy_backend == 0) {
    graphics_library().get_image(x1, y1, x2, y2, buffer);
    return;
  }
  tandy_get_image(x1, y1, x2, y2, buffer);
}

void display_put_image(int16_t x, int16_t y, std::span<const uint8_t> buffer, int16_t action) {
  if (tandy_backend == 0) {
    graphics_library().put_image(x, y, buffer, action);
    return;
  }
  if (action == PUT_COPY) {
    tandy_put_image_copy(x, y, buffer);
  } else {
    tandy_put_image(x, y, buffer, action);
  }
}
