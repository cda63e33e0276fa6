/*
 * Runs a private Xvfb server as a child process and drives the windows on it over one Xlib
 * connection. start() has to succeed first, because the window methods use that connection without
 * checking it. A test then looks a window up by title and passes the id to the calls that read its
 * pixels or send it requests. Those requests are only flushed to the server, so their effect may
 * come after the call returns. The destructor ends both the connection and the server.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Generous: Xvfb may start slowly on a loaded machine.
constexpr int START_SECONDS = 60;

// Errors of requests on a window that is just going away are no failure of
// the test: the calls that care look at their results.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Rewinds first: the child wrote through duplicates of this descriptor, which share its file
// offset, so reading would otherwise begin at the end.
std::string read_all(int fd) {
  std::string text;
  char chunk[512];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
  return text;
}

}  // namespace

VirtualDisplay::~VirtualDisplay() {
  // The connection goes first, while the server still answers; Xlib by default exits the process
  // when it loses its server.
  if (display_ != nullptr) XCloseDisplay(display_);
  // The test matters: kill() with -1 or 0 would signal a whole set of processes instead of one
  // child.
  if (server_ > 0) {
    ::kill(server_, SIGTERM);
    int status = 0;
    ::waitpid(server_, &status, 0);
  }
}

bool VirtualDisplay::start(std::string& reason) {
  int ready[2];
  if (::pipe(ready) != 0) {
    reason = "no pipe for Xvfb";
    return false;
  }
  char log_name[] = "/tmp/zan-xvfb-XXXXXX";
  const int log = ::mkstemp(log_name);
  // Unlinked at once, the file lives on until its last descriptor is closed, so no exit path has
  // to remove it.
  if (log >= 0) ::unlink(log_name);
  server_ = ::fork();
  if (server_ == 0) {
    // Xvfb picks a free display number and writes it to the pipe once it
    // takes connections.
    ::close(ready[0]);
    if (log >= 0) {
      ::dup2(log, STDOUT_FILENO);
      ::dup2(log, STDERR_FILENO);
    }
    const std::string fd = std::to_string(ready[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2048x1536x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    // stderr is the log by now, so this message reaches the caller in the reason.
    std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
    ::_exit(127);
  }
  ::close(ready[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(START_SECONDS);
  bool ended = false;
  // The number may arrive in pieces, and only the newline proves it complete: "9" followed by
  // "9\n" gives ":99".
  while (number.find('\n') == std::string::npos && !ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{ready[0], POLLIN, 0};
    // A timeout or an interrupting signal goes back to the loop head, which works out the time
    // left again.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[32];
    const ssize_t n = ::read(ready[0], chunk, sizeof chunk);
    // End of file arrives only because the parent closed its own copy of the write end above.
    if (n <= 0) ended = true;
    if (n > 0) number.append(chunk, static_cast<size_t>(n));
  }
  ::close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    reason = ended ? "Xvfb ended before it took connections" : "Xvfb did not start within " + std::to_string(START_SECONDS) + " seconds";
    if (log >= 0) reason += ": " + read_all(log);
    if (log >= 0) ::close(log);
    return false;
  }
  if (log >= 0) ::close(log);
  name_ = ":" + number.substr(0, number.find('\n'));
  // The handler holds for the whole process; Xlib's default one would exit on the first error.
  XSetErrorHandler(ignore_x_error);
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) {
    reason = "cannot connect to Xvfb on " + name_;
    return false;
  }
  return true;
}

XWindow VirtualDisplay::find_window(const std::string& title) {
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  XWindow found = 0;
  // Looks at direct children of the root only, not at windows nested deeper.
  if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count) == 0) return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
      XWindowAttributes attributes;
      if (title == name && XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool VirtualDisplay::grab(XWindow window, RgbImage& image) {
  XWindowAttributes attributes;
  // XGetImage fails on a window that is not viewable. One that vanishes after this check yields a
  // null image below.
  if (XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
  XImage* pixels = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (pixels == nullptr) return false;
  // The colour channels wherever the masks put them.
  auto channel = [](unsigned long value, unsigned long mask) {
    if (mask == 0) return 0u;
    while ((mask & 1) == 0) {
      mask >>= 1;
      value >>= 1;
    }
    // Scales any mask width to 0..255: with a five-bit mask, 16 becomes 16 * 255 / 31 = 131.
    return static_cast<unsigned>((value & mask) * 255 / mask);
  };
  image = RgbImage(attributes.width, attributes.height);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(pixels, x, y);
      image.set_pixel(x, y, channel(p, pixels->red_mask) << 16 | channel(p, pixels->green_mask) << 8 |
                                channel(p, pixels->blue_mask));
    }
  }
  XDestroyImage(pixels);
  return true;
}

void VirtualDisplay::resize(XWindow window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(display_);
}

void VirtualDisplay::close(XWindow window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  // Format 32 means the data is read as longs, hence data.l.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void VirtualDisplay::press_escape(XWindow window) {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  for (int type : {KeyPress, KeyRelease}) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display_;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display_);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display_, XK_Escape);
    XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  }
  XFlush(display_);
}
