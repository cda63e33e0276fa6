// Watching the visible screen from another thread.
//
// What the screen shows lives in the software adapter's framebuffer, in video
// memory (mode 9) and on the stand-in BIOS's text screen, the BIOS's mode
// telling which of them is in view.  Everything that changes one of them does
// so inside a ScreenChange.  A watcher (a window that shows the screen)
// keeps the screen to itself while it copies a frame, and so never sees one
// half drawn; a change waits at most for that copy, never for the window.
//
// Nobody watches unless a program installs a watcher: until then a
// ScreenChange costs the test of one pointer.
#pragma once

class ScreenWatcher {
 public:
  virtual ~ScreenWatcher() = default;
  // A change begins: the watcher's copying waits until it ends.  Changes
  // nest (a mode set of the adapter sets the BIOS's mode too).
  virtual void change_begins() = 0;
  // The change is done; mode_set when it set a video mode.
  virtual void change_ends(bool mode_set) = 0;
};

namespace screen_watch_detail {
extern ScreenWatcher* watcher;  // nullptr: nobody watches
}  // namespace screen_watch_detail

// Installs the watcher; nullptr: nobody watches.  Done by a program's main
// before it draws, on the thread that draws.
void install_screen_watcher(ScreenWatcher* watcher);

class ScreenChange {
 public:
  explicit ScreenChange(bool mode_set = false) : watcher_(screen_watch_detail::watcher), mode_set_(mode_set) {
    if (watcher_ != nullptr) watcher_->change_begins();
  }
  ~ScreenChange() {
    if (watcher_ != nullptr) watcher_->change_ends(mode_set_);
  }
  ScreenChange(const ScreenChange&) = delete;
  ScreenChange& operator=(const ScreenChange&) = delete;

 private:
  ScreenWatcher* watcher_;
  bool mode_set_;
};
