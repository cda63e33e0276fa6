#include "platform/host/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class SystemClock : public Clock {
 public:
  // time_t is wider than 32 bits; the kit's clock is a signed 32-bit count,
  // so it is cut to its low 32 bits like any 32-bit reading of the time.
  int32_t now_seconds() override {
    return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
  }
};

Clock* installed = nullptr;

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

Clock& calendar_clock() {
  if (installed == nullptr) {
    // A program's main() installs every service it uses.
    std::fprintf(stderr, "zanthar: no clock was installed\n");
    std::abort();
  }
  return *installed;
}

void install_clock(Clock* clock) { installed = clock; }
