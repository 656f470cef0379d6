/*
 * Supplies the system's time and a test clock that moves only when set, advanced or paused. The
 * test clock adds elapsed milliseconds to a base time, in whole seconds.
 */
#include "platform/clock/clock.h"

#include <chrono>
#include <thread>

namespace platform {

std::tm SystemClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

void SystemClock::pause_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t SystemClock::monotonic_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TestClock::TestClock() { set(1989, 3, 3, 14, 5, 0); }

void TestClock::set(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // Takes off the time already counted, which now() adds again: after 31000 ms the base lies 31
  // seconds before the time set.
  base_ = timegm(&t) - static_cast<std::time_t>(elapsed_ms_ / 1000);
}

void TestClock::advance_ms(int64_t ms) {
  if (ms > 0) elapsed_ms_ += ms;
}

std::tm TestClock::now() {
  std::time_t t = base_ + static_cast<std::time_t>(elapsed_ms_ / 1000);
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

}  // namespace platform
