// Sample adventure files (not written yet).
#include <cstdio>

#include "sample.h"

int sample_adventure_main(int, char**) {
  std::fprintf(stderr, "zansample: adventure samples are not available yet\n");
  return 2;
}
