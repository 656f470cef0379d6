/*
 * Checks that the test clock carries into the next day and that setting it leaves the counter
 * alone.
 */
#include <gtest/gtest.h>

#include "platform/clock/clock.h"

namespace platform {
namespace {

TEST(TestClock, SetAndAdvance) {
  TestClock c;
  c.set(2007, 7, 4, 23, 59, 30);
  std::tm t = c.now();
  EXPECT_EQ(t.tm_year, 107);
  EXPECT_EQ(t.tm_mon, 6);
  EXPECT_EQ(t.tm_mday, 4);
  // 23:59:30 plus 31 seconds is 00:00:01 on the 5th.
  c.pause_ms(31000);
  t = c.now();
  EXPECT_EQ(t.tm_mday, 5);
  EXPECT_EQ(t.tm_hour, 0);
  EXPECT_EQ(t.tm_min, 0);
  EXPECT_EQ(t.tm_sec, 1);
  EXPECT_EQ(c.monotonic_ms(), 31000u);
  c.set(1990, 3, 5, 9, 7);  // setting keeps the monotonic counter
  EXPECT_EQ(c.now().tm_hour, 9);
  EXPECT_EQ(c.monotonic_ms(), 31000u);
}

}  // namespace
}  // namespace platform
