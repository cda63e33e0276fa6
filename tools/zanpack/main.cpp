// zanpack: puts edited images back into a graphics file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pack.h"
#include "platform/host/arguments.h"
#include "platform/host/command_line.h"
#include "platform/host/files.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"

// The display layer's words: the images are stored through the graphics
// library.
int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;

namespace {

void print_usage() {
  // The text goes to printf as its format string, so a percent sign added to it would have to be
  // doubled.
  std::printf(
      "Usage: zanpack FILE DIR\n"
      "Puts the images of DIR, as 'zanview --export' wrote them (000.png, 001.png,\n"
      "...), back into the graphics file FILE: each image whose picture differs is\n"
      "stored as the graphics library stores it; every other byte of FILE stays as\n"
      "it was.  Pictures numbered past the file's last record are added, as far as\n"
      "the file may hold them.  The mode comes from FILE's extension: VHI, VLO, ELO,\n"
      "MGA, CLO or CHI.\n"
      "\n"
      "A picture is taken as an indexed PNG in the mode's palette (by index), or as\n"
      "any PNG whose every pixel is opaque and one of the mode's colours (by colour).\n"
      "Anything wrong with any picture leaves FILE as it was.\n"
      "\n"
      "  -h, --help     show this text\n"
      "      --version  show the program's version\n"
      "\n"
      "Exit status: 0 when FILE was written or needed no change; 1 when a picture or\n"
      "FILE is refused, or FILE cannot be written; 2 for bad arguments.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Both calls stand before the first look at argv and before the first line is printed, so the
  // parsing and every message below come after them.
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  std::vector<std::string> operands;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // A lone "-" and an empty argument count as operands, since an option needs a dash and
    // something after it. Once "--" has been seen the dash means nothing, so "zanpack -- -A.VLO
    // pics" packs a file called "-A.VLO".
    if (!options_end && argument[0] == '-' && argument[1] != 0) {
      if (std::strcmp(argument, "--") == 0) {
        options_end = true;
        continue;
      }
      // Options are answered in the order given: "--help" before an unknown option ends with
      // status 0, after it the unknown option is reported first. Neither outcome touches a file.
      if (printed_help_or_version(argument, "zanpack", print_usage, true)) return 0;
      return usage_error("zanpack", "unknown option '%s'", argument);
    }
    operands.emplace_back(argument);
  }
  if (operands.size() != 2) {
    return usage_error("zanpack", "%s", operands.size() < 2 ? "needs a graphics file and a folder of images"
                                                            : "takes one graphics file and one folder");
  }
  // The machine the images are stored on: the stand-in BIOS, then the
  // software adapter, which starts in the mode the BIOS reports.
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
  // The order of the operands is fixed, file first and folder second. The status comes back as it
  // is, 0 or 1.
  return pack_images(operands[0], operands[1]);
}
