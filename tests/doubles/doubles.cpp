/*
 * Serves tests keys from a queue, splits console output at each flush into finished writes and a
 * pending tail, and moves a clock on as it is read.
 */
#include "doubles.h"

#include <stdexcept>

uint8_t KeyQueue::read_raw() {
  if (codes_.empty()) throw std::logic_error("the key queue is empty: the routine waits for a key the test never gave");
  uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

void KeyQueue::push_text(std::string_view text) {
  for (char c : text) codes_.push_back(static_cast<uint8_t>(c));
}

void RecordedOutput::flush() {
  // A flush with nothing pending still records an empty write.
  writes_.push_back(pending_);
  pending_.clear();
}

std::string RecordedOutput::text() const {
  std::string all;
  for (const std::string& write : writes_) all += write;
  return all + pending_;
}

void RecordedOutput::clear() {
  writes_.clear();
  pending_.clear();
}

namespace {

// Adds with the wrap-around of 32-bit arithmetic.
int32_t add_wrapping(int32_t a, int32_t b) {
  // Unsigned addition wraps where signed overflow would be undefined: 2147483647 + 1 gives
  // -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

int32_t SteppingClock::now_seconds() {
  int32_t shown = now_;
  ++reads_;
  // The reading that completes a group still returns the old second: from 0 at two per second,
  // readings give 0, 0, 1, 1.
  if (reads_per_second_ > 0 && reads_ % reads_per_second_ == 0) now_ = add_wrapping(now_, 1);
  return shown;
}

void SteppingClock::advance(int32_t seconds) { now_ = add_wrapping(now_, seconds); }
