#include "platform/terminal/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bytes/ascii.h"
#include "platform/host/descriptors.h"
#include "platform/host/pc_characters.h"
#include "platform/terminal/terminal_keyboard.h"

namespace {

// ---- Raw input, given back on every way out --------------------------------------
//
// Process-wide, since exit handlers and signal handlers reach it: the saved
// terminal mode and the bytes that put the terminal back.

struct RawMode {
  int input_fd = -1;
  int output_fd = -1;
  termios saved{};
  volatile sig_atomic_t active = 0;
  std::array<char, 256> reset{};
  size_t reset_length = 0;
  // The screen the terminal shows, for where to leave the cursor when the
  // program ends without a word (a signal, exit()).
  const StandInBios* screen = nullptr;
};

RawMode raw_mode;

constexpr std::array<int, 10> FATAL_SIGNALS{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE,
                                            SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
std::array<struct sigaction, FATAL_SIGNALS.size()> previous_actions{};

// Safe in a signal handler: write() and tcsetattr() only.  cursor_below:
// the program ends without having put its cursor below its last line, so
// the shell's prompt must not start over the screen's text.
void restore_terminal(bool cursor_below) {
  if (!raw_mode.active) return;
  raw_mode.active = 0;
  write_all(raw_mode.output_fd, raw_mode.reset.data(), raw_mode.reset_length);
  if (cursor_below && raw_mode.screen != nullptr) {
    char buffer[16];
    write_all(raw_mode.output_fd, buffer, TerminalScreen::cursor_below_sequence(*raw_mode.screen, buffer));
  }
  tcsetattr(raw_mode.input_fd, TCSANOW, &raw_mode.saved);
}

void restore_terminal_at_exit() { restore_terminal(true); }

void on_fatal_signal(int signal_number) {
  int saved_errno = errno;
  restore_terminal(true);
  // Then the signal takes its course as it would have without us.
  for (size_t i = 0; i < FATAL_SIGNALS.size(); ++i) {
    if (FATAL_SIGNALS[i] == signal_number) sigaction(signal_number, &previous_actions[i], nullptr);
  }
  raise(signal_number);
  errno = saved_errno;
}

void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restore_terminal_at_exit);
  for (size_t i = 0; i < FATAL_SIGNALS.size(); ++i) {
    struct sigaction action{};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    sigaction(FATAL_SIGNALS[i], &action, &previous_actions[i]);
    // A signal the program was started to ignore stays ignored: it ends
    // nothing, so the terminal must stay as the program has it.
    if (previous_actions[i].sa_handler == SIG_IGN) sigaction(FATAL_SIGNALS[i], &previous_actions[i], nullptr);
  }
}

bool begin_raw_mode(int input_fd, int output_fd, std::string_view start, std::string_view end) {
  termios mode{};
  if (tcgetattr(input_fd, &mode) != 0) return false;
  raw_mode.input_fd = input_fd;
  raw_mode.output_fd = output_fd;
  raw_mode.saved = mode;
  raw_mode.reset_length = std::min(end.size(), raw_mode.reset.size());
  std::memcpy(raw_mode.reset.data(), end.data(), raw_mode.reset_length);
  install_handlers();

  // Every key as it comes, unechoed and untranslated (Enter is 13, Ctrl+S
  // and Ctrl+Z are characters as on the PC); the interrupt key keeps its
  // signal, the system's own break handling.  Output stays as it is.
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw_mode.active = 1;
  if (tcsetattr(input_fd, TCSANOW, &mode) != 0) {
    raw_mode.active = 0;
    return false;
  }
  write_all(output_fd, start.data(), start.size());
  return true;
}

// The PC's characters 128 to 255 as a UTF-8 terminal sends them, each
// giving the code the PC's keyboard gives for it.
void add_pc_characters(KeyMap& keys) {
  const std::array<std::string, 128>& characters = pc_characters_in_utf8();
  for (size_t i = 0; i < characters.size(); ++i) {
    if (characters[i] != "?") keys[characters[i]] = std::string(1, static_cast<char>(128 + i));
  }
}

// Whether the user's locale has the terminal take UTF-8.
bool locale_is_utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string v = ascii::lower(value);
    return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace

// ---- The session ----------------------------------------------------------------

TerminalSession::TerminalSession(StandInBios& screen) : bios_(screen) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  std::fflush(stdout);
  TerminalKeys keys = terminal_keys(std::getenv("TERM"));
  const std::string first = keys.keypad_on + std::string(TerminalScreen::start_sequence());
  const std::string last = keys.keypad_off + std::string(TerminalScreen::end_sequence());
  const bool unicode = locale_is_utf8();
  if (unicode) add_pc_characters(keys.keys);
  bios_.reset();
  if (!begin_raw_mode(STDIN_FILENO, STDOUT_FILENO, first, last)) return;
  raw_mode.screen = &bios_;
  start(std::make_unique<TerminalKeyboard>(STDIN_FILENO, std::move(keys.keys), ESCAPE_WAIT_MS, unicode),
        std::make_unique<TerminalScreen>(
            bios_, [](std::string_view bytes) { write_all(STDOUT_FILENO, bytes.data(), bytes.size()); }, unicode));
}

TerminalSession::~TerminalSession() {
  if (!active_) return;
  stop();
  // The program's own end: the cursor stays where its last output left it.
  restore_terminal(false);
  raw_mode.screen = nullptr;
}
