// The display's way back to the mode zanhdr found it in, with the screenshot
// taken just before, when one was asked for.  Both the driver's normal end
// and a conversion that ends the program come through here.
#include <cstdio>
#include <string>

#include "display/display.h"
#include "fixer/fixer.h"
#include "platform/host/visible_text.h"

namespace {

const char* screenshot_file = nullptr;  // taken once, at the first restore
ScreenshotWriter screenshot_writer = nullptr;

}  // namespace

void take_screenshot_at_end(const char* path, ScreenshotWriter write_screenshot) {
  const bool asked = path != nullptr && path[0] != 0 && write_screenshot != nullptr;
  screenshot_file = asked ? path : nullptr;
  screenshot_writer = write_screenshot;
}

void restore_display() {
  if (screenshot_file != nullptr) {
    // The screen as the last image left it.  Not part of the run's report:
    // a failure goes to the error stream.
    std::string reason;
    if (!screenshot_writer(screenshot_file, &reason)) {
      std::fprintf(stderr, "zanhdr: can't write the screenshot %s: %s\n", visible(screenshot_file).c_str(),
                   visible(reason).c_str());
    }
    screenshot_file = nullptr;
  }
  display_set_mode(-1);
}
