// The calendar clock: the current time in whole seconds.
//
// The system clock by default; tests install a clock of their own that moves
// on as it is read, so that a routine polling it in a loop comes to an end.
#pragma once

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the epoch, as a signed 32-bit count.
  virtual int32_t now_seconds() = 0;
};

// The clock in force: the system clock unless something else was installed.
Clock& calendar_clock();
// Installs a clock (a test's double); nullptr puts the system clock back.
void install_clock(Clock* clock);

// A clock for tests: shows a time the test sets or advances, and moves on by
// one second every `reads_per_second` readings (0: it stands still).
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(int32_t start = 0, int reads_per_second = 1)
      : now_(start), reads_per_second_(reads_per_second) {}

  int32_t now_seconds() override;

  void set(int32_t seconds) { now_ = seconds; }
  void advance(int32_t seconds);
  int32_t peek() const { return now_; }
  // How many times now_seconds() was called.
  long reads() const { return reads_; }

 private:
  int32_t now_;
  int reads_per_second_;
  long reads_ = 0;
};
