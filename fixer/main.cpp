// zanhdr: converts one graphics mode's headerless block and object files
// into headered ones, drawing every image on the way.
#include <cstdint>
#include <cstdlib>

#include "fixer/fixer.h"
#include "platform/host/files.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"
#include "platform/picture/screenshot.h"

// The display layer's words: zanhdr draws through the graphics library the
// whole run.
int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;

namespace {

bool write_machine_screenshot(const char* path, std::string* reason) {
  return write_screenshot(path, MachineScreens{standin_bios(), software_adapter(), video_memory()}, reason);
}

}  // namespace

int main(int argc, char** argv) {
  guard_standard_streams();
  // The machine zanhdr draws on: the stand-in BIOS, then the software
  // adapter, which starts in the mode the BIOS reports.
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
  return zanhdr_main(argc, argv, std::getenv("ZANHDR_SCREENSHOT"), write_machine_screenshot);
}
