// The words a host program of the display layer defines.  The tests set
// them as each case needs.
#include "display/display.h"

int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;
