// Pictures of the screen the user would see.
//
// The visible screen follows the BIOS stand-in's mode: the software
// adapter's framebuffer when the adapter is in that graphics mode, BIOS
// mode 9 drawn from video memory, or the 80 x 25 text screen drawn in 8 x 8
// cells.  Any other mode shows a black 320 x 200 screen.
#pragma once

#include "platform/picture/png_image.h"

RgbImage screenshot();

// The three screens on their own.
RgbImage render_adapter_screen();   // the adapter's mode with its palette
RgbImage render_tandy_screen();     // mode 9: 320 x 200, 16 colours
RgbImage render_text_screen();      // 640 x 200

// Writes screenshot() as a PNG file; false on any failure.
bool write_screenshot(const char* path);
