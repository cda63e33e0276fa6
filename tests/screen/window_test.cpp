// The screen in a window, end to end: the programs run on an Xvfb of the
// test's own with ZAN_SCREEN=window; the window's pixels, taken from the X
// server, are compared (the scale undone) with the program's own screenshot
// of the same frame.  Everything else a run leaves (standard output, exit
// status, files, the screenshot) is compared with the same run without a
// window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "platform/picture/png_image.h"
#include "x_display.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

extern "C" char** environ;

const std::string ZANHDR = std::string(ZAN_BUILD_DIR) + "/zanhdr";
const std::string ZANCON = std::string(ZAN_BUILD_DIR) + "/zancon";
const std::string PROBE = std::string(ZAN_BUILD_DIR) + "/tests/screen_probe";

// How long anything the test waits for may take before it fails: what
// comes sooner ends the wait sooner, and a loaded machine of two cores
// may take many seconds to start a program with a window.
constexpr auto PATIENCE = seconds(60);
// How long zanhdr shows its one image before it goes on: long enough for
// the window to be seen showing it on such a machine.
const std::string LONG_PACE = "ZANHDR_PACE=20000";

// A program started in a directory, its standard input and output pipes of
// the test's, standard error in a file.  Killed at the end if still running.
class Child {
 public:
  // env: "NAME=value" over the test's environment, whose DISPLAY,
  // WAYLAND_DISPLAY, ZAN... and SDL_... settings, and those env names, are
  // left out.  With terminal, its standard input, output and error are a
  // pseudo-terminal of 80 x 25.
  Child(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
        const std::vector<std::string>& env, bool terminal = false) {
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    auto overridden = [&](const std::string& entry) {
      return std::any_of(env.begin(), env.end(), [&](const std::string& setting) { return name(setting) == name(entry); });
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("ZAN", 0) == 0 ||
          entry.rfind("SDL_", 0) == 0 || overridden(entry)) {
        continue;
      }
      environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    char err_name[] = "/tmp/zan-window-stderr-XXXXXX";
    err_ = ::mkstemp(err_name);
    if (err_ < 0) throw std::runtime_error("mkstemp failed");
    ::unlink(err_name);
    if (terminal) {
      winsize size{};
      size.ws_row = 25;
      size.ws_col = 80;
      pid_ = ::forkpty(&out_, nullptr, nullptr, &size);
      if (pid_ < 0) throw std::runtime_error("no pseudo-terminal");
      if (pid_ == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
      }
      in_ = ::dup(out_);
      return;
    }
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err_, STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err_}) ::close(fd);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Child() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    ::close(out_);
    ::close(err_);
  }

  void send(const std::string& text) {
    if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      ADD_FAILURE() << "cannot write to the program";
    }
  }
  void close_input() {
    ::close(in_);
    in_ = -1;
  }
  // The next line of its output, without its "\n"; nullopt if none came in
  // time.
  std::optional<std::string> read_line() {
    const auto deadline = Clock::now() + PATIENCE;
    for (;;) {
      const size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      pollfd p{out_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char chunk[256];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      pending_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Reads its output until text shows; false if it did not in time.
  bool wait_for(const std::string& text) {
    const auto deadline = Clock::now() + PATIENCE;
    while (pending_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      pollfd p{out_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      pending_.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }
  // Whether it is asleep (in nanosleep() or clock_nanosleep()), as /proc
  // shows the system call of its main thread.
  bool sleeping() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    return file >> number && (number == SYS_nanosleep || number == SYS_clock_nanosleep);
  }
  // Whether it has ended, as it stands.
  bool running() {
    if (status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
  }
  // Waits for its end: false if it did not end in time, and then it is
  // killed, so that nothing waits on it after.
  bool wait() {
    const auto deadline = Clock::now() + PATIENCE;
    while (running()) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
        return false;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
  }
  // As the terminal's break key (Ctrl+C) does.
  void interrupt() { ::kill(pid_, SIGINT); }
  int exit_status() const { return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1; }
  int signal() const { return status_ && WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0; }
  // All of its standard output and error, once it has ended.
  std::string out() {
    std::string text = pending_;
    char chunk[4096];
    for (ssize_t n; (n = ::read(out_, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    pending_.clear();
    return text;
  }
  std::string err() const {
    std::string text;
    char chunk[4096];
    ::lseek(err_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(err_, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    return text;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

// The screen's picture as the window should show it: the 640 x 480 monitor
// picture scaled by the largest whole number that fits, centred.  Each
// screen pixel is read at the middle of the area it covers.
std::string compare_with_window(const RgbImage& window, const RgbImage& screen) {
  const int scale = std::min(window.width / 640, window.height / 480);
  if (scale < 1) return "a window of " + std::to_string(window.width) + " x " + std::to_string(window.height);
  const int width = 640 * scale;
  const int height = 480 * scale;
  const int left = (window.width - width) / 2;
  const int top = (window.height - height) / 2;
  int wrong = 0;
  std::string first;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const int wx = left + static_cast<int>((2 * x + 1) * static_cast<int64_t>(width) / (2 * screen.width));
      const int wy = top + static_cast<int>((2 * y + 1) * static_cast<int64_t>(height) / (2 * screen.height));
      if (window.pixel(wx, wy) != screen.pixel(x, y) && wrong++ == 0) {
        char text[128];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X in the window at (%d, %d), %06X on the screen", x, y,
                      window.pixel(wx, wy), wx, wy, screen.pixel(x, y));
        first = text;
      }
    }
  }
  // The bars beside the picture are black.
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const bool outside = x < left || x >= left + width || y < top || y >= top + height;
      if (outside && window.pixel(x, y) != 0 && wrong++ == 0) first = "the border is not black";
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ; " + first;
}

class ZanWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    ASSERT_TRUE(x.start(reason)) << "no X server for the test: " << reason;
  }

  // The window of that title, once it is on the screen.
  XWindow wait_for_window(const std::string& title) {
    const auto deadline = Clock::now() + PATIENCE;
    while (Clock::now() < deadline) {
      if (XWindow w = x.find_window(title)) return w;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return 0;
  }

  // Waits until the window shows the screen: "" when it does, else what
  // differed last.
  std::string wait_until_shown(XWindow window, const RgbImage& screen, Child* child = nullptr) {
    const auto deadline = Clock::now() + PATIENCE;
    std::string difference = "the window could not be read";
    while (Clock::now() < deadline) {
      RgbImage pixels;
      if (x.grab(window, pixels)) {
        difference = compare_with_window(pixels, screen);
        if (difference.empty()) return "";
      }
      if (child != nullptr && !child->running()) return "the program ended first; " + difference;
      std::this_thread::sleep_for(milliseconds(30));
    }
    return difference;
  }

  std::vector<std::string> on_display() const { return {"DISPLAY=" + x.name()}; }

  VirtualDisplay x;
};

TEST_F(ZanWindow, ShowsEveryModeAsItsScreenshotAndClosesAtTheEnd) {
  e2e::TempDir dir;
  std::vector<std::string> env = on_display();
  env.push_back("ZAN_SCREEN=window");
  Child probe(PROBE, {dir.path()}, dir.path(), env);
  const XWindow window = wait_for_window("screen_probe");
  ASSERT_NE(window, 0u) << "no window; the probe said: " << probe.err();
  for (int mode : {13, 3, 4, 6, 9, 14, 18, 19}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    probe.send(std::to_string(mode) + "\n");
    ASSERT_EQ(probe.read_line(), std::to_string(mode)) << probe.err();
    RgbImage screen;
    ASSERT_TRUE(read_png(dir.file("mode-" + std::to_string(mode) + ".png").c_str(), screen));
    EXPECT_EQ(wait_until_shown(window, screen), "");
    if (mode == 4) {
      // A larger window: twice the size, centred; then back.
      x.resize(window, 1300, 1000);
      EXPECT_EQ(wait_until_shown(window, screen), "") << "at 1300 x 1000";
      x.resize(window, 640, 480);
      EXPECT_EQ(wait_until_shown(window, screen), "") << "at 640 x 480";
    }
  }
  probe.close_input();
  ASSERT_TRUE(probe.wait()) << "the probe did not end";
  EXPECT_EQ(probe.exit_status(), 0);
  EXPECT_EQ(probe.err(), "");
  EXPECT_EQ(x.find_window("screen_probe"), 0u);
}

// One VLO block image (12 x 14, column by column at offset 17): colour
// (3x + y) mod 16; no object image.
void write_vlo_files(const e2e::TempDir& dir) {
  e2e::Bytes record(357, 0x5A);
  for (int i = 0; i < 16; ++i) record[static_cast<size_t>(i)] = 0;
  record[16] = 'A';
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 14; ++y) record[static_cast<size_t>(17 + x * 14 + y)] = static_cast<uint8_t>((3 * x + y) % 16);
  }
  dir.write("VQBLOCKS.VLO", record);
  dir.write("VQOBJECT.VLO", {});
}

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
  int signal = 0;
  e2e::Snapshot files;
};

Outcome finish(Child& child, const e2e::TempDir& dir) {
  Outcome run;
  EXPECT_TRUE(child.wait()) << "the program did not end";
  run.out = child.out();
  run.err = child.err();
  run.status = child.exit_status();
  run.signal = child.signal();
  run.files = e2e::snapshot(dir.path());
  return run;
}

// zanhdr in a fresh directory of the VLO files, without a window.
Outcome headless_zanhdr(const std::vector<std::string>& env = {}) {
  e2e::TempDir dir;
  write_vlo_files(dir);
  std::vector<std::string> all = {"ZANHDR_SCREENSHOT=screen.png"};
  all.insert(all.end(), env.begin(), env.end());
  Child child(ZANHDR, {"-VLO"}, dir.path(), all);
  child.close_input();
  return finish(child, dir);
}

TEST_F(ZanWindow, ZanhdrShowsItsLastImageAndLeavesEverythingAsWithoutAWindow) {
  const Outcome alone = headless_zanhdr();
  ASSERT_EQ(alone.status, 0);
  RgbImage last_image;
  ASSERT_TRUE(decode_png(alone.files.at("screen.png"), last_image));

  e2e::TempDir dir;
  write_vlo_files(dir);
  std::vector<std::string> env = on_display();
  env.insert(env.end(), {"ZAN_SCREEN=window", LONG_PACE, "ZANHDR_SCREENSHOT=screen.png"});
  Child zanhdr(ZANHDR, {"-VLO"}, dir.path(), env);
  zanhdr.close_input();
  const XWindow window = wait_for_window("zanhdr");
  ASSERT_NE(window, 0u) << "no window; zanhdr said: " << zanhdr.err();
  EXPECT_EQ(wait_until_shown(window, last_image, &zanhdr), "");
  const Outcome shown = finish(zanhdr, dir);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, alone.out);
  EXPECT_EQ(shown.err, "");
  EXPECT_EQ(e2e::describe_difference(alone.files, shown.files), "");
  EXPECT_EQ(x.find_window("zanhdr"), 0u) << "the window outlived the program";
}

TEST_F(ZanWindow, ClosingTheWindowOrEscapeEndsTheRunAsCtrlCDoes) {
  // Ctrl+C while zanhdr waits after its image (its output file begun): the
  // terminal's break key sends SIGINT.
  Outcome broken;
  {
    e2e::TempDir dir;
    write_vlo_files(dir);
    Child zanhdr(ZANHDR, {"-VLO"}, dir.path(), {LONG_PACE});
    zanhdr.close_input();
    const auto deadline = Clock::now() + PATIENCE;
    while (!(dir.exists("$$BLOCKS.VLO") && zanhdr.sleeping()) && zanhdr.running() && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_TRUE(zanhdr.sleeping()) << "zanhdr never waited after its image";
    ASSERT_TRUE(zanhdr.running());
    zanhdr.interrupt();
    broken = finish(zanhdr, dir);
  }
  EXPECT_EQ(broken.signal, SIGINT);
  EXPECT_EQ(broken.files.count("XXBLOCKS.VLO"), 0u);
  RgbImage image;
  ASSERT_TRUE(decode_png(headless_zanhdr().files.at("screen.png"), image));

  for (const char* way : {"close", "escape"}) {
    SCOPED_TRACE(way);
    e2e::TempDir dir;
    write_vlo_files(dir);
    std::vector<std::string> env = on_display();
    env.insert(env.end(), {"ZAN_SCREEN=window", LONG_PACE});
    Child zanhdr(ZANHDR, {"-VLO"}, dir.path(), env);
    zanhdr.close_input();
    const XWindow window = wait_for_window("zanhdr");
    ASSERT_NE(window, 0u) << "no window; zanhdr said: " << zanhdr.err();
    ASSERT_EQ(wait_until_shown(window, image, &zanhdr), "") << "the image was not drawn";
    if (std::strcmp(way, "close") == 0) {
      x.close(window);
    } else {
      x.press_escape(window);
    }
    const Outcome ended = finish(zanhdr, dir);
    EXPECT_EQ(ended.signal, broken.signal);
    EXPECT_EQ(ended.status, broken.status);
    EXPECT_EQ(ended.out, broken.out);
    EXPECT_EQ(e2e::describe_difference(broken.files, ended.files), "");
  }
}

TEST_F(ZanWindow, NoWindowUnlessOneIsAsked) {
  const Outcome alone = headless_zanhdr();
  for (const char* setting : {"", "ZAN_SCREEN=none", "ZAN_SCREEN="}) {
    SCOPED_TRACE(setting);
    e2e::TempDir dir;
    write_vlo_files(dir);
    std::vector<std::string> env = on_display();
    env.insert(env.end(), {"ZANHDR_PACE=400", "ZANHDR_SCREENSHOT=screen.png"});
    if (setting[0] != 0) env.push_back(setting);
    Child zanhdr(ZANHDR, {"-VLO"}, dir.path(), env);
    zanhdr.close_input();
    bool seen = false;
    for (auto deadline = Clock::now() + PATIENCE; zanhdr.running() && Clock::now() < deadline;) {
      seen = seen || x.find_window("zanhdr") != 0;
      std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_FALSE(seen);
    const Outcome run = finish(zanhdr, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, alone.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(e2e::describe_difference(alone.files, run.files), "");
  }
}

// zancon's text screen, in the window as on the terminal: its title row in
// bright white on blue (attribute 1Fh) over the whole width, then light grey
// on black.  Escape in the window breaks it off as Ctrl+C on the terminal.
TEST_F(ZanWindow, ZanconShowsItsTextScreenAndEscapeBreaksItOffAsCtrlCDoes) {
  e2e::TempDir dir;
  {
    Child zancon(ZANCON, {}, dir.path(), {"TERM=xterm"}, true);
    ASSERT_TRUE(zancon.wait_for("Enter goes on."));
    zancon.send("\x03");
    ASSERT_TRUE(zancon.wait());
    EXPECT_EQ(zancon.signal(), SIGINT);
  }
  std::vector<std::string> env = on_display();
  env.insert(env.end(), {"TERM=xterm", "ZAN_SCREEN=window"});
  Child zancon(ZANCON, {}, dir.path(), env, true);
  ASSERT_TRUE(zancon.wait_for("Enter goes on."));
  const XWindow window = wait_for_window("zancon");
  ASSERT_NE(window, 0u) << "no window";
  // The title row is monitor rows 0 to 18 (8 cell rows of 2.4); row 1 of
  // the cells below it starts at monitor row 20.
  auto title_shown = [](const RgbImage& picture, std::string& why) {
    const int scale = std::min(picture.width / 640, picture.height / 480);
    const int left = (picture.width - 640 * scale) / 2;
    const int top = (picture.height - 480 * scale) / 2;
    int white = 0;
    for (int row = 0; row < 19; ++row) {
      for (int column = 0; column < 640; ++column) {
        const uint32_t p = picture.pixel(left + column * scale, top + row * scale);
        if (p == 0xFFFFFF) {
          ++white;
        } else if (p != 0x0000AA) {
          why = "title row pixel (" + std::to_string(column) + ", " + std::to_string(row) + ") is neither blue nor white";
          return false;
        }
      }
    }
    if (white == 0) {
      why = "no text in the title row";
      return false;
    }
    const uint32_t below = picture.pixel(left + 639 * scale, top + 20 * scale);
    if (below != 0) {
      why = "the row below the title is not black";
      return false;
    }
    return true;
  };
  std::string why = "the window could not be read";
  bool shown = false;
  for (auto deadline = Clock::now() + PATIENCE; !shown && Clock::now() < deadline;) {
    RgbImage picture;
    shown = x.grab(window, picture) && title_shown(picture, why);
    if (!shown) std::this_thread::sleep_for(milliseconds(30));
  }
  EXPECT_TRUE(shown) << why;
  x.press_escape(window);
  ASSERT_TRUE(zancon.wait()) << "Escape did not end zancon";
  EXPECT_EQ(zancon.signal(), SIGINT);
}

// Where no window can open the run goes on without one, after one line:
// without a display, and where SDL2 cannot be loaded (the loader finds a
// file of SDL2's runtime name that is no library, or a library without
// SDL's functions, before the system's).
TEST(ZanWindowRequest, WithoutADisplayOrSdlOneLineSaysSoAndTheRunGoesOn) {
  const Outcome alone = headless_zanhdr();
  e2e::TempDir no_library;
  no_library.write("libSDL2-2.0.so.0", {});
  const std::string not_sdl = ZAN_NOT_SDL_DIR;
  struct Case {
    std::vector<std::string> env;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"ZAN_SCREEN=window"},
       "zanhdr: no window for the screen (no display: neither DISPLAY nor WAYLAND_DISPLAY is set); going on without "
       "one\n"},
      {{"ZAN_SCREEN=window", "DISPLAY=:0", "LD_LIBRARY_PATH=" + no_library.path()},
       "zanhdr: no window for the screen (no SDL2: " + no_library.path() +
           "/libSDL2-2.0.so.0: file too short); going on without one\n"},
      {{"ZAN_SCREEN=window", "DISPLAY=:0", "LD_LIBRARY_PATH=" + not_sdl},
       "zanhdr: no window for the screen (no SDL2: " + not_sdl +
           "/libSDL2-2.0.so.0: undefined symbol: SDL_SetHint); going on without one\n"},
      {{"ZAN_SCREEN=full"}, "zanhdr: ZAN_SCREEN=full is neither window nor none; no window\n"},
      {{"ZANHDR_PACE=soon"}, "zanhdr: ZANHDR_PACE=soon is not a number of milliseconds from 0 to 60000; no pause\n"},
      {{"ZANHDR_PACE=-5"}, "zanhdr: ZANHDR_PACE=-5 is not a number of milliseconds from 0 to 60000; no pause\n"},
      {{"ZANHDR_PACE=0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.back());
    const Outcome run = headless_zanhdr(c.env);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, alone.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(e2e::describe_difference(alone.files, run.files), "");
  }
}

}  // namespace
