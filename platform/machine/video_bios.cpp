/*
 * Holds one unowned, program-wide BIOS pointer; a request while it is null goes to missing_service
 * first.
 */
#include "platform/machine/video_bios.h"

#include "platform/machine/missing_service.h"

namespace {

VideoBios* installed_bios = nullptr;

}  // namespace

VideoBios& video_bios() {
  if (installed_bios == nullptr) missing_service("video BIOS");
  return *installed_bios;
}

void install_video_bios(VideoBios* bios) { installed_bios = bios; }
