#include "platform/host/clock.h"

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

// Adds with the wrap-around of 32-bit arithmetic.
int32_t add_wrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

Clock& calendar_clock() {
  static SystemClock system_clock;
  return installed != nullptr ? *installed : system_clock;
}

void install_clock(Clock* clock) { installed = clock; }

int32_t SteppingClock::now_seconds() {
  int32_t shown = now_;
  ++reads_;
  if (reads_per_second_ > 0 && reads_ % reads_per_second_ == 0) now_ = add_wrapping(now_, 1);
  return shown;
}

void SteppingClock::advance(int32_t seconds) { now_ = add_wrapping(now_, seconds); }
