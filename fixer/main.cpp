// zanhdr: converts one graphics mode's headerless block and object files
// into headered ones, drawing every image on the way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/host/arguments.h"
#include "fixer/fixer.h"
#include "platform/host/files.h"
#include "platform/host/visible_text.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"
#include "platform/picture/screenshot.h"
#include "platform/screen/screen.h"

// The display layer's words: zanhdr draws through the graphics library the
// whole run.
int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;

namespace {

MachineScreens machine_screens() { return MachineScreens{standin_bios(), software_adapter(), video_memory()}; }

bool write_machine_screenshot(const char* path, std::string* reason) {
  return write_screenshot(path, machine_screens(), reason);
}

constexpr long LONGEST_PACE_MS = 60'000;

// ZANHDR_PACE: milliseconds to wait after each image, 0 to 60000.
int image_pace(const char* setting) {
  if (setting == nullptr || setting[0] == 0) return 0;
  char* end = nullptr;
  const long ms = std::strtol(setting, &end, 10);
  if (*end != 0 || ms < 0 || ms > LONGEST_PACE_MS || setting[0] < '0' || setting[0] > '9') {
    std::fprintf(stderr, "zanhdr: ZANHDR_PACE=%s is not a number of milliseconds from 0 to %ld; no pause\n",
                 visible(setting).c_str(), LONGEST_PACE_MS);
    return 0;
  }
  return static_cast<int>(ms);
}

}  // namespace

int main(int argc, char** argv) {
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  // The machine zanhdr draws on: the stand-in BIOS, then the software
  // adapter, which starts in the mode the BIOS reports.
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
  // The screen in a window, when asked for; a pause after each image.
  open_screen_window("zanhdr", std::getenv("ZAN_SCREEN"), machine_screens());
  set_image_pace(image_pace(std::getenv("ZANHDR_PACE")));
  return zanhdr_main(argc, argv, std::getenv("ZANHDR_SCREENSHOT"), write_machine_screenshot);
}
