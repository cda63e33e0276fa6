// A display of the test's own: Xvfb on a free display number, and what a
// test does with the windows on it (find one by its title, take its pixels,
// resize it, close it or press Escape in it as a user would).
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/picture/png_image.h"

using XDisplay = struct _XDisplay;
using XWindow = unsigned long;

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Starts Xvfb and connects to it; false with the reason when it cannot,
  // within seconds.
  bool start(std::string& reason);
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

  // The top-level window of that title that is on the screen, 0 if none.
  XWindow find_window(const std::string& title);
  // The window's pixels; false if it cannot be read (gone, say).
  bool grab(XWindow window, RgbImage& image);
  void resize(XWindow window, int width, int height);
  // As a window manager does when the user closes the window.
  void close(XWindow window);
  void press_escape(XWindow window);

 private:
  pid_t server_ = -1;
  std::string name_;
  XDisplay* display_ = nullptr;
};
