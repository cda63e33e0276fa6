// In-memory stand-ins for the services a program's main() installs: a queue
// of keys, a recorded console output and a clock the test moves.  Only the
// tests link them.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/clock.h"
#include "platform/machine/console_io.h"
#include "platform/machine/keyboard.h"

// A keyboard of a queue of raw codes.  Reading from an empty queue is a
// mistake of the test and throws std::logic_error rather than waiting for
// ever.
class KeyQueue : public Keyboard {
 public:
  uint8_t read_raw() override;
  bool key_waiting() override { return !codes_.empty(); }

  void push(std::initializer_list<uint8_t> codes) { codes_.insert(codes_.end(), codes); }
  void push_text(std::string_view text);
  // An extended key: 0, then its scan code.
  void push_extended(uint8_t scan_code) { push({0, scan_code}); }
  size_t left() const { return codes_.size(); }

 private:
  std::deque<uint8_t> codes_;
};

// A console output that keeps every byte, and every write as it was flushed.
class RecordedOutput : public ConsoleOutput {
 public:
  void put(uint8_t c) override { pending_.push_back(static_cast<char>(c)); }
  void flush() override;

  // All bytes written so far.
  std::string text() const;
  // The writes one by one, as each call flushed them.
  const std::vector<std::string>& writes() const { return writes_; }
  // Bytes put but not flushed (a write that did not reach the screen).
  const std::string& unflushed() const { return pending_; }
  void clear();

 private:
  std::vector<std::string> writes_;
  std::string pending_;
};

// A clock that shows a time the test sets or advances, and moves on by one
// second every `reads_per_second` readings (0: it stands still), so that a
// routine polling it in a loop comes to an end.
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
