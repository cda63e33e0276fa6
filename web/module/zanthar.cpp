// The module the page calls: one entry point a program, each doing what the
// program's main() does, with the same arguments, in the current directory
// of the module's file system, and returning its exit status.  What a
// browser lacks (a terminal, signals, a directory hold, a window) comes from
// the *_browser.cpp halves of the services.
#include <emscripten.h>
#include <getopt.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fixer/fixer.h"
#include "platform/host/arguments.h"
#include "platform/host/files.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"
#include "platform/picture/screenshot.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_browser.h"
#include "tools/zanview/view.h"
#include "upgrader/upgrader.h"

// The display layer's words, set by each entry point as its program defines
// them.
int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;

namespace {

// What every program's main() does first.
void start_program(int& argc, char**& argv, int16_t text_scale) {
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  tandy_backend = 0;
  text_scale_x = text_scale;
  text_scale_y = text_scale;
}

// The program's end: what its streams hold goes out before the call
// returns.
int end_program(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

MachineScreens machine_screens() { return MachineScreens{standin_bios(), software_adapter(), video_memory()}; }

// Where the native zanhdr takes its screenshot, just before the display goes
// back to its starting mode, the page gets a frame of the drawing as the
// last image left it (a conversion outruns the frames' pace).
bool show_the_drawing(const char*, std::string*) {
  show_screen_now();
  return true;
}

}  // namespace

extern "C" {

// zanupd, or zanupd ! when confirm is not 0 (upgrader/main.cpp).
EMSCRIPTEN_KEEPALIVE int zan_web_zanupd(int confirm) {
  char program[] = "zanupd";
  char bang[] = "!";
  char* arguments[] = {program, bang, nullptr};
  int argc = confirm != 0 ? 2 : 1;
  char** argv = arguments;
  start_program(argc, argv, 0);
  // Output that is not a terminal gets a large buffer, as natively (the
  // progress lines go round it).
  static char buffer[1 << 16];
  if (!output_is_terminal()) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return end_program(run_upgrader(argc, argv));
}

// zanhdr MODE_OPTION with its screen shown (ZAN_SCREEN=window) through
// Module.onScreen, and pace_ms milliseconds after each image
// (ZANHDR_PACE); the screenshot's moment gives a frame instead of a file
// (fixer/main.cpp).
EMSCRIPTEN_KEEPALIVE int zan_web_zanhdr(const char* mode_option, int pace_ms) {
  char program[] = "zanhdr";
  char* arguments[] = {program, const_cast<char*>(mode_option), nullptr};
  int argc = mode_option != nullptr ? 2 : 1;
  char** argv = arguments;
  start_program(argc, argv, 0);
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
  open_screen_window("zanhdr", "window", machine_screens());
  set_image_pace(pace_ms);
  const int status = zanhdr_main(argc, argv, "the page's canvas", show_the_drawing);
  show_last_screen();
  return end_program(status);
}

// zanview FILE, or zanview -o SHEET FILE when sheet is not null
// (tools/zanview/main.cpp).  It may be called again in the same module, a
// file at a time.
EMSCRIPTEN_KEEPALIVE int zan_web_zanview(const char* file, const char* sheet) {
  char program[] = "zanview";
  char option[] = "-o";
  char* arguments[5] = {program};
  int argc = 1;
  if (sheet != nullptr) {
    arguments[argc++] = option;
    arguments[argc++] = const_cast<char*>(sheet);
  }
  arguments[argc++] = const_cast<char*>(file);
  char** argv = arguments;
  start_program(argc, argv, 1);
  optind = 0;  // the options read afresh, as in a new process
  return end_program(zanview_main(argc, argv));
}

}  // extern "C"
