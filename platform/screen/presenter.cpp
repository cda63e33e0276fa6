// The presenter: a thread that shows the visible screen in a window.
//
// The program's thread draws as it always did; each change it makes holds
// the screen lock for that change only (platform/machine/screen_watch.h).
// The presenter wakes 60 times a second, and at once after a mode set; when
// the screen changed since its last frame it copies the screen's bytes under
// the lock, then draws the picture and hands it to the window without it.
// So the program never waits for the window, and a frame is never half
// drawn.  At exit the program's thread takes the last frame itself, and the
// presenter shows it and closes the window.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "platform/host/signals.h"
#include "platform/machine/screen_watch.h"
#include "platform/picture/screenshot.h"
#include "platform/screen/screen.h"
#include "platform/screen/window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FRAME_INTERVAL = std::chrono::microseconds(1'000'000 / 60);

class Presenter : public ScreenWatcher {
 public:
  explicit Presenter(const MachineScreens& screens) : screens_(screens) {}

  // Opens the window on the presenter's own thread; false with the reason
  // when it cannot.
  bool start(const char* title, std::string& error) {
    window_ = make_monitor_window();
    if (window_ == nullptr) {
      error = "this build has no window support";
      return false;
    }
    std::promise<std::string> opened;
    std::future<std::string> result = opened.get_future();
    {
      const SignalsBlocked quiet;  // the thread never takes the program's signals
      thread_ = std::thread([this, title = std::string(title), &opened] {
        std::string why;
        if (!window_->open(title.c_str(), why)) {
          opened.set_value(why.empty() ? "the window could not open" : why);
          return;
        }
        opened.set_value({});
        run();
      });
    }
    error = result.get();
    if (!error.empty()) {
      thread_.join();
      window_.reset();
      return false;
    }
    return true;
  }

  // The last frame, shown before the window closes; from the program's
  // thread, at exit.
  void stop() {
    // (An exit from the presenter's own thread, a window system's fatal
    // error say, has nobody to wait for.)
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
    ScreenFrame last;
    {
      std::lock_guard screen(screen_);
      capture_screen(screens_, last);
    }
    {
      std::lock_guard lock(wake_mutex_);
      last_frame_ = std::move(last);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void change_begins() override { screen_.lock(); }

  void change_ends(bool mode_set) override {
    ++generation_;
    if (mode_set) {
      {
        std::lock_guard lock(wake_mutex_);
        mode_set_ = true;
      }
      wake_.notify_one();
    }
    screen_.unlock();
  }

 private:
  void run() {
    uint64_t shown = 0;
    bool first = true;  // the first frame is always shown
    bool quit_asked = false;
    RgbImage picture;
    Clock::time_point next = Clock::now();
    for (;;) {
      const MonitorWindow::Events events = window_->poll();
      if (events.quit && !quit_asked) {
        quit_asked = true;
        interrupt_program();
      }
      bool mode_set = false;
      {
        std::unique_lock lock(wake_mutex_);
        wake_.wait_until(lock, next, [this] { return mode_set_ || stopping_; });
        if (stopping_) break;
        mode_set = mode_set_;
        mode_set_ = false;
      }
      bool fresh = false;
      const Clock::time_point now = Clock::now();
      if (mode_set || now >= next) {
        {
          std::lock_guard screen(screen_);
          if (mode_set || first || generation_ != shown) {
            capture_screen(screens_, frame_);
            shown = generation_;
            first = false;
            fresh = true;
          }
        }
        next = now + FRAME_INTERVAL;
      }
      if (fresh) picture = monitor_picture(render_screen(frame_));
      if (fresh || (events.redraw && picture.width != 0)) window_->show(picture);
    }
    window_->show(monitor_picture(render_screen(last_frame_)));
    window_->close();
  }

  const MachineScreens screens_;
  std::unique_ptr<MonitorWindow> window_;
  std::thread thread_;

  // The screen, between the program's changes and the presenter's copies.
  std::recursive_mutex screen_;
  uint64_t generation_ = 0;  // changes so far; under screen_
  ScreenFrame frame_;        // the presenter's copy; under screen_ while taken

  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool mode_set_ = false;  // under wake_mutex_
  bool stopping_ = false;  // under wake_mutex_, and last_frame_ with it
  ScreenFrame last_frame_;  // taken by the program's thread at exit
};

// The one presenter of the run, kept for the exit handler.
Presenter* presenter = nullptr;

void close_screen_window() {
  presenter->stop();
  install_screen_watcher(nullptr);
}

// One line, whatever the reason holds.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

void open_screen_window(const char* program, const char* setting, const MachineScreens& screens) {
  if (!screen_window_asked(program, setting)) return;
  if (presenter != nullptr) return;
  // Lives to the end of the process: the exit handler below is its last user.
  auto* shown = new Presenter(screens);
  std::string error;
  if (!shown->start(program, error)) {
    delete shown;
    std::fprintf(stderr, "%s: no window for the screen (%s); going on without one\n", program,
                 one_line(error).c_str());
    return;
  }
  presenter = shown;
  install_screen_watcher(presenter);
  std::atexit(close_screen_window);
}
