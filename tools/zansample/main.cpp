// zansample: one program, one subcommand per kind of sample.
#include <cstdio>
#include <cstring>

#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "sample.h"

static void usage() {
  std::printf(
      "Usage: zansample adventure DIR [options]   sample adventure data files\n"
      "       zansample graphics DIR [options]    sample headerless graphics files\n"
      "       zansample COMMAND --help            options of a command\n");
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage();
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "adventure") == 0) return sample_adventure_main(argc - 1, argv + 1);
  if (std::strcmp(argv[1], "graphics") == 0) {
    // The samples' images are drawn on the machine's software adapter, which
    // tells the stand-in BIOS its modes.
    install_video_bios(&standin_bios());
    install_graphics_library(&software_adapter());
    return sample_graphics_main(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "zansample: unknown command '%s'\n", argv[1]);
  usage();
  return 2;
}
