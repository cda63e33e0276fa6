// ZANUPD: brings the adventure in the current directory up to format 1.30.
#include <cstdio>

#include "platform/host/arguments.h"
#include "platform/host/files.h"
#include "upgrader/upgrader.h"

int main(int argc, char** argv) {
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  // Redirected output gets a large buffer; a terminal sees each line.  (The
  // progress lines go round it, see ProgressLines.)
  static char buffer[1 << 16];
  if (!output_is_terminal()) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const int status = run_upgrader(argc, argv);
  std::fflush(stdout);
  return status;
}
