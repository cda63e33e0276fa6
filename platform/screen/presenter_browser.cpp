// The presenter of the browser: frames of the screen for the page's script.
//
// There is no thread to draw on and nothing to wait for: the program's own
// thread, at the end of a change to the screen, copies and pictures the
// screen when it is time for a frame and hands the picture to the hook.  A
// Web Worker passes each frame on to the page from inside the hook.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/machine/screen_watch.h"
#include "platform/picture/screenshot.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_browser.h"

// Module.onScreen(rgba, width, height, mode), if the page set it: rgba a
// copy of the picture, 4 bytes a pixel; mode the BIOS's video mode shown.
EM_JS(void, zan_show_screen, (const uint8_t* rgba, int width, int height, int mode), {
  if (Module['onScreen']) Module['onScreen'](HEAPU8.slice(rgba, rgba + width * height * 4), width, height, mode);
});

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FRAME_INTERVAL = std::chrono::microseconds(1'000'000 / 30);

class BrowserPresenter : public ScreenWatcher {
 public:
  explicit BrowserPresenter(const MachineScreens& screens) : screens_(screens) {}

  void change_begins() override { ++depth_; }

  void change_ends(bool mode_set) override {
    changed_ = true;
    mode_set_ = mode_set_ || mode_set;
    if (--depth_ > 0) return;  // the change it is part of ends later
    if (mode_set_ || Clock::now() >= next_) show();
  }

  // The last frame, unless the screen is as last shown.
  void finish() {
    if (changed_ || !shown_) show();
  }

  void show() {
    capture_screen(screens_, frame_);
    const RgbImage picture = monitor_picture(render_screen(frame_));
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    rgba_.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
      std::memcpy(&rgba_[i * 4], &picture.rgb[i * 3], 3);
      rgba_[i * 4 + 3] = 0xFF;
    }
    zan_show_screen(rgba_.data(), picture.width, picture.height, screens_.bios.mode());
    next_ = Clock::now() + FRAME_INTERVAL;
    changed_ = false;
    mode_set_ = false;
    shown_ = true;
  }

 private:
  const MachineScreens screens_;
  int depth_ = 0;          // changes under way (they nest)
  bool changed_ = false;   // since the last frame
  bool mode_set_ = false;  // a mode set since the last frame
  bool shown_ = false;
  Clock::time_point next_{};
  ScreenFrame frame_;
  std::vector<uint8_t> rgba_;
};

BrowserPresenter* presenter = nullptr;

}  // namespace

void open_screen_window(const char* program, const char* setting, const MachineScreens& screens) {
  if (!screen_window_asked(program, setting)) return;
  if (presenter != nullptr) return;
  presenter = new BrowserPresenter(screens);  // lives as long as the module
  install_screen_watcher(presenter);
}

void show_screen_now() {
  if (presenter != nullptr) presenter->show();
}

void show_last_screen() {
  if (presenter == nullptr) return;
  presenter->finish();
  install_screen_watcher(nullptr);
  delete presenter;
  presenter = nullptr;
}
