// The screen in the browser: what the window shows natively goes to the
// page's script instead.
//
// open_screen_window(program, "window", screens) installs a watcher on the
// screen that hands the monitor's picture (640 x 480, as the window shows
// it) to the module's JavaScript hook Module.onScreen(rgba, width, height):
// when the screen has changed, at most 30 times a second, at once after a
// mode set.  The program runs to its end inside one call from the page's
// worker, with no exit() to close a window at, so the call's end shows the
// last frame with show_last_screen().
#pragma once

// A frame now, whatever the time, if the screen is watched.
void show_screen_now();
// The last frame, if the screen is watched; then nobody watches.
void show_last_screen();
