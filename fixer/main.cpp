// zanhdr: converts one graphics mode's headerless block and object files
// into headered ones, drawing every image on the way.
#include <cstdint>
#include <cstdlib>

#include "fixer/fixer.h"
#include "platform/host/files.h"

// The display layer's words: zanhdr draws through the graphics library the
// whole run.
int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;

int main(int argc, char** argv) {
  guard_standard_streams();
  return zanhdr_main(argc, argv, std::getenv("ZANHDR_SCREENSHOT"));
}
