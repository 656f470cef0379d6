#pragma once
// Local date and time, pauses and a monotonic counter.
#include <cstdint>
#include <ctime>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local date and time (tm_year since 1900, tm_mon 0-11, ...).
  virtual std::tm now() = 0;
  // Waits `ms` milliseconds (the test clock advances instead of sleeping).
  virtual void pause_ms(int ms) = 0;
  // Milliseconds since an arbitrary start, never going back.
  virtual uint64_t monotonic_ms() = 0;
};

class SystemClock final : public Clock {
 public:
  std::tm now() override;
  void pause_ms(int ms) override;
  uint64_t monotonic_ms() override;
};

// A settable clock for tests: time only moves when told to.
class TestClock final : public Clock {
 public:
  TestClock();  // 1989-03-03 14:05:00
  std::tm now() override;
  void pause_ms(int ms) override { advance_ms(ms); }
  uint64_t monotonic_ms() override { return elapsed_ms_; }

  void set(int year, int month, int day, int hour, int minute, int second = 0);
  void advance_ms(int64_t ms);

 private:
  std::time_t base_ = 0;  // seconds, interpreted as UTC so tests never depend on the zone
  int64_t elapsed_ms_ = 0;
};

}  // namespace platform
