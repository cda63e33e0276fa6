// The kit's text screen on a real terminal.
//
// TerminalScreen watches the stand-in BIOS's text screen and carries the
// console's output, and drives the terminal with the usual escape sequences
// so that the terminal shows what the stand-in keeps: cursor placements
// become cursor positioning, a blanked or scrolled window is repainted from
// the stand-in's cells with their attributes as colours, and text is written
// in the attribute of the cells it lands on.  No byte of a text acts on the
// terminal: control codes are shown as "?", and so are the characters above
// 127 unless the terminal takes UTF-8, when they are shown as the PC shows
// them.
//
// TerminalSession takes the terminal over for a program's run: raw, no-echo
// input (the break key still ends the program), the keypad in the mode its
// description sends keys in, the screen shown through a TerminalScreen; all
// given back when the session ends, when the program exits, and on a fatal
// signal.  On Windows the session draws the screen through the console's own
// functions instead (ConsoleScreen, console_screen_windows.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine/console_io.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/standin_bios.h"

// What shows the stand-in's text screen on a real one: it carries the
// console's output and watches the text screen.
class ShownScreen : public ConsoleOutput, public TextScreenObserver {};

// The lowest row of `screen` that shows anything (a character other than the
// blank, or colours other than light grey on black); -1 for none.
int last_row_shown(const StandInBios& screen);

class TerminalScreen : public ShownScreen {
 public:
  using Writer = std::function<void(std::string_view)>;
  // unicode: the terminal takes UTF-8, so the PC's characters 128 to 255 can
  // be shown as themselves; otherwise they are shown as "?".
  TerminalScreen(const StandInBios& screen, Writer writer, bool unicode = false)
      : screen_(screen), writer_(std::move(writer)), unicode_(unicode) {}

  // Console output: text at the stand-in's cursor, before it lands there.
  void put(uint8_t c) override;
  void flush() override;

  void cursor_moved(int row, int column) override;
  void window_scrolled(int top, int left, int bottom, int right, int lines, uint8_t attribute) override;

  // What a terminal needs first, to show the screen (cleared, the cursor at
  // the top left, scrolling kept to the screen's 25 rows), and last, to be
  // itself again (colours and scrolling back to normal, the cursor left
  // where it is).
  static std::string_view start_sequence();
  static std::string_view end_sequence();
  // Where a program's last line end leaves the cursor, for a program that
  // ends without having put it there (a signal, exit()), so that the
  // shell's prompt does not start over the screen's text: the start of the
  // line below the lowest row of `screen` that shows anything.  Into
  // buffer, without allocating (safe in a signal handler); returns the
  // length.
  static size_t cursor_below_sequence(const StandInBios& screen, char (&buffer)[16]);
  // The escape sequence of a PC text attribute: light grey on black is the
  // terminal's own colours; others as foreground, background, blink.
  static std::string colours(uint8_t attribute);

 private:
  void move_to(int row, int column);
  void use_attribute(uint8_t attribute);
  void send();
  void show(uint8_t c);

  const StandInBios& screen_;
  Writer writer_;
  bool unicode_;
  std::string out_;
  int attribute_ = 0x07;  // the colours the terminal writes in now
  bool text_written_ = false;
};

class TerminalSession {
 public:
  // Takes over the terminal on standard input and output, showing the
  // stand-in's text screen there, and installs the terminal's keyboard and
  // console output until the session ends; does nothing when either is not
  // a terminal (see active()).
  explicit TerminalSession(StandInBios& screen);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool active() const { return active_; }

 private:
  // The half that is the same on every system, once the terminal is taken
  // over: `keyboard` and `screen` put in place; and taken away again.
  void start(std::unique_ptr<Keyboard> keyboard, std::unique_ptr<ShownScreen> screen);
  void stop();

  bool active_ = false;
  StandInBios& bios_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<ShownScreen> screen_;
  std::unique_ptr<TextScreenOutput> output_;
};
