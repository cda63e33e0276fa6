#include "platform/machine/video_bios.h"

#include "platform/machine/standin_bios.h"

namespace {

VideoBios* installed_bios = nullptr;

}  // namespace

VideoBios& video_bios() { return installed_bios != nullptr ? *installed_bios : standin_bios(); }

void install_video_bios(VideoBios* bios) { installed_bios = bios; }
