// zanview: summaries and contact sheets of an adventure's graphics files.
#include <cstdint>

#include "platform/host/arguments.h"
#include "platform/host/files.h"
#include "view.h"

// The display layer's words: the sheets are drawn through the graphics
// library, the captions at the font's own size.
int16_t tandy_backend = 0;
int16_t text_scale_x = 1;
int16_t text_scale_y = 1;

int main(int argc, char** argv) {
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  return zanview_main(argc, argv);
}
