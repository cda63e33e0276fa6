// The words a host program of the display layer defines, as zanhdr has them.
#include <cstdint>

int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;
