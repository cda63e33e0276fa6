// The machine as the programs' main()s install it, for tests that draw on
// the real stand-ins: the stand-in BIOS, then the software adapter (which
// starts in the mode the BIOS reports).
#pragma once

#include "platform/machine/graphics_library.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"

inline void install_machine() {
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
}

inline void uninstall_machine() {
  install_graphics_library(nullptr);
  install_video_bios(nullptr);
}

// The adapter of the machine, installed first (for a fixture's member).
inline SoftwareAdapter& installed_adapter() {
  install_machine();
  return software_adapter();
}
