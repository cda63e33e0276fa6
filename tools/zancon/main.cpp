// zancon: the console library's routines at work in a terminal.  It reads
// keys and shows the codes read_key gives for them, asks a yes/no question,
// runs a line input field and pauses, all through the kit's own routines on
// the stand-in text screen that the terminal shows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/arguments.h"
#include "platform/host/files.h"
#include "conlib/conlib.h"
#include "platform/host/clock.h"
#include "platform/host/command_line.h"
#include "platform/machine/console_io.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"
#include "platform/screen/screen.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr int16_t KEY_ENTER = 13;
constexpr int16_t TITLE_ATTRIBUTE = 0x1F;  // bright white on blue
constexpr int16_t PLAIN_ATTRIBUTE = 0x07;
constexpr int16_t LAST_COLUMN = 79;

// The rows of the screen's parts; everything fits a 24-row terminal.
constexpr int16_t KEYS_HEADING = 2;
constexpr int16_t KEYS_FIRST = 3;
constexpr int16_t KEYS_ROWS = 9;
constexpr int16_t QUESTION_ROW = 13;
constexpr int16_t INPUT_HEADING = 15;
constexpr int16_t INPUT_ROW = 16;
constexpr int16_t INPUT_RESULT = 17;
constexpr int16_t PAUSE_ROW = 19;
constexpr int16_t PAUSE_PROMPT_ROW = 20;
constexpr int16_t LAST_ROW = 22;

constexpr int16_t INPUT_WIDTH = 30;

// What a key code stands for, in words.
std::string key_name(int16_t code) {
  static const char* const ctrl_keys[] = {"Ctrl+PrtSc", "Ctrl+Left", "Ctrl+Right", "Ctrl+End", "Ctrl+Home",
                                          "Ctrl+PgDn", "Ctrl+PgUp", "Home", "End", "Up", "Down", "Left",
                                          "Right", "PgUp", "PgDn", "Ins", "Del"};
  char name[48];
  if (code == 0) return "an extended key without a code";
  if (code == 8) return "Backspace";
  if (code == 9) return "Tab";
  if (code == 13) return "Enter";
  if (code == 27) return "Escape";
  if (code == 32) return "Space";
  if (code < 32) {
    std::snprintf(name, sizeof name, "Ctrl+%c", 'A' + code - 1);
  } else if (code < 127) {
    std::snprintf(name, sizeof name, "'%c'", code);
  } else if (code < 130) {
    std::snprintf(name, sizeof name, "character %d", code);
  } else if (code == 130) {
    return "Shift+Tab";
  } else if (code <= 170) {
    static const char* const prefixes[] = {"", "Shift+", "Ctrl+", "Alt+"};
    int n = code - 131;
    std::snprintf(name, sizeof name, "%sF%d", prefixes[n / 10], n % 10 + 1);
  } else if (code <= 180) {
    std::snprintf(name, sizeof name, "Alt+%d", (code - 170) % 10);
  } else if (code == 181) {
    return "Alt+minus";
  } else if (code == 182) {
    return "Alt+equals";
  } else if (code <= 199) {
    return ctrl_keys[code - 183];
  } else if (code >= 201 && code <= 226) {
    std::snprintf(name, sizeof name, "Alt+%c", 'A' + code - 201);
  } else {
    std::snprintf(name, sizeof name, "character %d", code);
  }
  return name;
}

// Keys and their codes, one row each, until Enter.
void show_keys() {
  print_line(KEYS_HEADING, "Keys: press keys to see the codes read_key gives for them; Enter goes on.");
  int shown = 0;
  int16_t code = 0;
  do {
    code = read_key();
    char line[96];
    std::snprintf(line, sizeof line, "  key code %3d  %s", code, key_name(code).c_str());
    int16_t row = static_cast<int16_t>(KEYS_FIRST + shown % KEYS_ROWS);
    print_line(row, line);
    ++shown;
    print_line(static_cast<int16_t>(KEYS_FIRST + shown % KEYS_ROWS), "");  // where the next goes
  } while (code != KEY_ENTER);
}

bool ask_to_go_on() {
  flush_keys();
  print_line(QUESTION_ROW, "Question: try the line input field? (Y/N) ");
  int16_t answer = ask_yes_no();
  console_printf("%c", answer);
  return answer == 'Y';
}

// The line input field, over and over on the same text, until it is empty.
void line_input() {
  print_line(INPUT_HEADING, "Line input: Enter takes the text, Escape keeps the old one, an empty one ends.");
  std::string text = "ZANTHAR";
  int16_t length = 0;
  do {
    print_line(INPUT_ROW, "Text: ");
    length = input_line(text, INPUT_WIDTH);
    char line[160];
    std::snprintf(line, sizeof line, "  input_line returned %d: \"%s\"", length, text.c_str());
    print_line(INPUT_RESULT, line);
  } while (length != 0);
}

void take_a_pause() {
  print_line(PAUSE_ROW, "A pause: wait_seconds(1) ... ");
  wait_seconds(1);
  console_write("done.");
  flush_keys();
  print_line(PAUSE_PROMPT_ROW, "");
  wait_space();
}

void print_help() {
  std::printf("Usage: zancon\n"
              "Shows the console library's routines at work in a terminal: key codes, a\n"
              "yes/no question, a line input field and a pause.  Ctrl+C ends it at any\n"
              "point.\n"
              "\n"
              "  -h, --help  show this text\n"
              "  --version   show the program's version\n"
              "\n"
              "Exit status: 0 at the end of the tour; 1 when standard input or output is\n"
              "not a terminal, or the terminal goes away; 2 for bad arguments.\n");
}

}  // namespace

int main(int argc, char** argv) {
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  if (argc > 1) {
    const char* arg = argv[1];
    if (printed_help_or_version(arg, "zancon", print_help, true)) return 0;
    if (arg[0] == '-' && arg[1] != 0) return usage_error("zancon", "unknown option '%s'", arg);
    return usage_error("zancon", "takes no arguments ('%s' given)", arg);
  }
  // The machine the routines run on: the stand-in BIOS and the system's
  // clock; the session shows the stand-in's text screen on the terminal and
  // brings the keyboard and the console output.
  install_video_bios(&standin_bios());
  install_clock(&system_clock());
  TerminalSession session(standin_bios());
  if (!session.active()) {
    std::fprintf(stderr, "zancon: standard input and output must be a terminal; nothing to show\n");
    return 1;
  }
  // The text screen in a window too, when asked for.
  open_screen_window("zancon", std::getenv("ZAN_SCREEN"),
                     MachineScreens{standin_bios(), software_adapter(), video_memory()});

  clear_window(0, 0, 0, LAST_COLUMN, TITLE_ATTRIBUTE);
  print_at(1, 0, "zancon: the kit's console routines at work");
  clear_window(1, 0, LAST_ROW + 1, LAST_COLUMN, PLAIN_ATTRIBUTE);

  show_keys();
  if (ask_to_go_on()) line_input();
  take_a_pause();

  print_line(LAST_ROW, "zancon: done.");
  console_write("\n");
  return 0;
}
