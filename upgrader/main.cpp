// ZANUPD: brings the adventure in the current directory up to format 1.30.
#include <cstdio>

#include "platform/host/files.h"
#include "upgrader/upgrader.h"

int main(int argc, char** argv) {
  guard_standard_streams();
  // Redirected output gets one large buffer; a terminal sees each line.
  if (!output_is_terminal()) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  const int status = run_upgrader(argc, argv);
  std::fflush(stdout);
  return status;
}
