// screen_probe: a test picture in each video mode named on standard input,
// one number a line.  For each it draws the picture through the display
// layer (the text screen through the console), writes the screenshot
// DIR/mode-N.png and answers "N" on standard output.  It ends at the end of
// its input.  ZAN_SCREEN=window shows the screen, as in the programs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "platform/machine/console_io.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"
#include "platform/picture/screenshot.h"
#include "platform/screen/screen.h"

int16_t tandy_backend = 0;
int16_t text_scale_x = 1;
int16_t text_scale_y = 1;

namespace {


int16_t s16(int v) { return static_cast<int16_t>(v); }

// Bars of every colour (a grid of 16 x 16 for 256), a frame round the
// screen and a trail of single pixels, so that a pixel out of place shows.
void draw_graphics(int16_t mode) {
  tandy_backend = mode == TANDY_MODE ? 1 : 0;
  display_set_mode(mode);
  VideoInfo info;
  display_get_info(info);
  const int width = info.pixels_across;
  const int height = info.pixels_down;
  const int colours = info.colours;
  const int bars = colours < 16 ? colours : 16;
  for (int c = 0; c < colours; ++c) {
    const int column = c % bars;
    const int row = c / bars;
    const int left = 8 + column * (width - 16) / bars;
    const int top = 8 + row * 6;
    display_set_colour(s16(c));
    display_rectangle(RECT_FILL, s16(left), s16(top), s16(left + (width - 16) / bars - 2), s16(top + 4));
  }
  display_set_colour(s16(colours - 1));
  display_rectangle(RECT_BORDER, 0, 0, s16(width - 1), s16(height - 1));
  for (int i = 0; i < 150; ++i) {
    display_set_colour(s16(1 + i % (colours - 1)));
    display_set_pixel(s16(5 + i * (width - 10) / 150), s16(height / 2 + (i * 7) % (height / 3)));
  }
}

// Text in the colours of a blanked window, line-drawing characters and a
// line in the screen's last row.
void draw_text() {
  tandy_backend = 0;
  display_set_mode(TEXT_MODE);
  BiosRegs regs;
  regs.set_ah(VIDEO_SCROLL_UP);
  regs.bx = 0x1E00;  // yellow on blue
  regs.cx = 0x0102;
  regs.dx = 0x0530;
  bios_int10h(regs);
  console_write("\n\n ZANTHAR \xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB {the screen}\n");
  for (int row = 0; row < 21; ++row) console_write("\n");
  console_write("the last row:  0123456789 ~!@#$%^&*()");
}

// The console's text lands on the text screen alone: standard output is
// this program's answers.
class NoOutput : public ConsoleOutput {
 public:
  void put(uint8_t) override {}
  void flush() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_probe DIR\n");
    return 2;
  }
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
  static NoOutput no_output;
  static TextScreenOutput text_screen(standin_bios(), no_output);
  install_console_output(&text_screen);
  const MachineScreens screens{standin_bios(), software_adapter(), video_memory()};
  open_screen_window("screen_probe", std::getenv("ZAN_SCREEN"), screens);
  char line[32];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const auto mode = static_cast<int16_t>(std::atoi(line));
    if (mode == TEXT_MODE) {
      draw_text();
    } else {
      draw_graphics(mode);
    }
    const std::string shot = std::string(argv[1]) + "/mode-" + std::to_string(mode) + ".png";
    if (!write_screenshot(shot.c_str(), screens)) return 1;
    std::printf("%d\n", mode);
    std::fflush(stdout);
  }
  return 0;
}
