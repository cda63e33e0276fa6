// A screenshot of the machine as install_machine() installs it.
#pragma once

#include "machine.h"
#include "platform/picture/screenshot.h"

inline RgbImage machine_screenshot() {
  return screenshot(MachineScreens{standin_bios(), software_adapter(), video_memory()});
}
