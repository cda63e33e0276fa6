// The window the presenter draws in, one implementation per build: SDL2's
// where the build has SDL2's headers (the library itself is loaded when the
// window opens), none otherwise.  All of its calls come from the presenter's
// thread.
#pragma once

#include <memory>
#include <string>

#include "platform/picture/png_image.h"

class MonitorWindow {
 public:
  virtual ~MonitorWindow() = default;
  // Opens the window; false with the reason in error when none can open.
  virtual bool open(const char* title, std::string& error) = 0;
  // What the user did since the last call.
  struct Events {
    bool quit = false;    // closed the window or pressed Escape in it
    bool redraw = false;  // resized or uncovered it
  };
  virtual Events poll() = 0;
  // Shows a monitor picture (640 x 480), placed by picture_rect().
  virtual void show(const RgbImage& picture) = 0;
  virtual void close() = 0;
};

// nullptr in a build without a window system.
std::unique_ptr<MonitorWindow> make_monitor_window();
