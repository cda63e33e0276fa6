// The screen, for real: a window that shows what the programs draw.
//
// A program's main asks for it with open_screen_window(); from then on the
// window shows the visible screen (the adapter's graphics, mode 9's video
// memory or the text screen, as a screenshot pictures it) in the shape of a
// 4:3 monitor, updated when the screen changes, at most 60 times a second
// and at once at every mode set, and a last time when the program ends.
// Drawing never waits for the window: a presenter thread copies frames
// between two changes and draws them on its own.  Closing the window, or
// Escape in it, ends the program as Ctrl+C does (SIGINT).
#pragma once

#include "platform/picture/png_image.h"
#include "platform/picture/screenshot.h"

// The monitor's picture: every screen is shown 640 x 480, as the CRT
// stretched it.  320 pixels across take two columns each; 200 rows take
// 2.4 rows each, by nearest row, so no colour is ever mixed.
constexpr int MONITOR_WIDTH = 640;
constexpr int MONITOR_HEIGHT = 480;

// The screen's picture (any size) in the monitor's 640 x 480.
RgbImage monitor_picture(const RgbImage& screen);

// Where the monitor's picture goes in a window of the given size: scaled by
// the largest whole number that fits, centred; in a window smaller than
// 640 x 480, the largest 4:3 rectangle that fits, centred.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};
PictureRect picture_rect(int window_width, int window_height);

// The program's choice, from ZAN_SCREEN: "window" opens a window titled
// after the program; null, "" and "none" open none.  Where no window can
// open (no display, a build without window support), or for another value,
// one line on standard error says so and the run goes on without one.
// Called once, by a program's main, before it draws, with the machine's
// screens it has installed; they outlive the program's exit handlers.
void open_screen_window(const char* program, const char* setting, const MachineScreens& screens);
// What ZAN_SCREEN asks for: true for "window"; false for null, "" and
// "none", and for any other value, which one line on standard error names.
bool screen_window_asked(const char* program, const char* setting);
