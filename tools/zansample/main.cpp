// zansample: one program, one subcommand per kind of sample.
#include <cstdio>
#include <cstring>

#include "platform/host/arguments.h"
#include "platform/host/files.h"
#include "platform/host/command_line.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "sample.h"

namespace {

// Picks a sampler by the first argument and hands it the rest of the command line. main prepares
// the arguments and streams first, then answers help and version requests, then compares the
// command word; what the sampler returns becomes the exit status. The graphics sampler runs only
// after the video BIOS and the graphics library are installed, while the adventure sampler starts
// without either.
void print_help() {
  std::printf(
      "Usage: zansample adventure DIR [options]   sample adventure data files\n"
      "       zansample graphics DIR [options]    sample headerless graphics files\n"
      "       zansample COMMAND --help            options of a command\n"
      "       zansample --version                 the program's version\n"
      "\n"
      "Exit status: 0 when the sample is written; 1 when a file or the directory\n"
      "cannot be written; 2 for a wrong command, option or value.\n");
}

}  // namespace

int main(int argc, char** argv) {
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  if (argc < 2) return usage_error("zansample", "no command given");
  const char* command = argv[1];
  if (printed_help_or_version(command, "zansample", print_help, true)) return 0;
  // The shift by one makes the command word the sampler's argv[0], the slot option parsing skips:
  // from "zansample adventure out" it gets argc 2 with "out" at argv[1].
  if (std::strcmp(command, "adventure") == 0) return sample_adventure_main(argc - 1, argv + 1);
  if (std::strcmp(command, "graphics") == 0) {
    // The samples' images are drawn on the machine's software adapter, which
    // tells the stand-in BIOS its modes.
    install_video_bios(&standin_bios());
    install_graphics_library(&software_adapter());
    return sample_graphics_main(argc - 1, argv + 1);
  }
  if (command[0] == '-') return usage_error("zansample", "unknown option '%s'", command);
  return usage_error("zansample", "unknown command '%s'", command);
}
