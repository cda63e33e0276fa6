// The calendar clock: the current time in whole seconds.
//
// A program that reads the time installs the system clock in main(); tests
// install a clock of their own that moves on as it is read, so that a
// routine polling it in a loop comes to an end.
#pragma once

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the epoch, as a signed 32-bit count.
  virtual int32_t now_seconds() = 0;
};

// The operating system's clock.
Clock& system_clock();

// The clock installed; none installed is a mistake of the program.
Clock& calendar_clock();
// Installs a clock; nullptr leaves none.
void install_clock(Clock* clock);
