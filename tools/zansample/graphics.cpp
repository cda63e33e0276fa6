// Sample graphics files (not written yet).
#include <cstdio>

#include "sample.h"

int sample_graphics_main(int, char**) {
  std::fprintf(stderr, "zansample: graphics samples are not available yet\n");
  return 2;
}
