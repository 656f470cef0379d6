// The key readers, the Alt-letter shortcut and the date and time texts.
#include <gtest/gtest.h>

#include "quorvel/ui/keys.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

TEST(ReadKey, DeliversExtendedKeysWholeAndFoldsOnlyInUpperCaseMode) {
  harness::Session s;
  auto& q = s.program();
  s.keys("F10 a a Ctrl+End");
  std::vector<uint16_t> got;
  s.call([&] {
    got.push_back(read_key(q));
    got.push_back(read_key(q));
    // Switched between the two a's, so the same key is read once in each mode.
    q.keys.upper_case_mode = true;
    got.push_back(read_key(q));
    got.push_back(read_key(q));  // scan code 75h is "u" but is never folded
  });
  EXPECT_EQ(got, (std::vector<uint16_t>{key::kF10, 'a', 'A', key::kCtrlEnd}));
}

TEST(ReadKey, TheQueuedKeyComesFirstAndOnlyOnce) {
  harness::Session s;
  auto& q = s.program();
  // Set directly, as alt_letter_to_menu would do; read_key must clear it, or the second read would
  // give 's' again.
  q.keys.queued_key = 's';
  s.keys("x");
  uint16_t first = 0, second = 0;
  s.call([&] {
    first = read_key(q);
    second = read_key(q);
  });
  EXPECT_EQ(first, 's');
  EXPECT_EQ(second, 'x');
  EXPECT_EQ(q.keys.queued_key, 0);
}

TEST(ReadChar, GivesZeroThenTheUnfoldedScanCode) {
  harness::Session s;
  auto& q = s.program();
  q.keys.upper_case_mode = true;
  s.keys("Ctrl+PgDn b");
  std::vector<uint16_t> got;
  s.call([&] {
    // Three reads for two keys: Ctrl+PgDn takes two, a 0 and its scan code. The pending flag must
    // be cleared after the scan code, or b would not be folded.
    for (int i = 0; i < 3; ++i) got.push_back(read_char(q));
  });
  EXPECT_EQ(got, (std::vector<uint16_t>{0, 0x76, 'B'}));
}

TEST(ReadKeyFresh, IgnoresTypeAheadAndTheQueuedKeyAndAnswersInCapitals) {
  harness::Session s;
  auto& q = s.program();
  q.keys.queued_key = 'q';
  // F1 waits as two bytes, and the reader discards single bytes until none is waiting, so no half
  // key is left in front of y.
  s.ahead("a F1 b").keys("y");
  uint16_t k = 0;
  s.call([&] { k = read_key_fresh(q); });
  // A capital although upper_case_mode is off, because read_key_fresh always folds.
  EXPECT_EQ(k, 'Y');
  EXPECT_EQ(q.keys.queued_key, 'q');
}

TEST(ReadKey, CallsTheIdleRoutineWhileNoKeyIsWaiting) {
  harness::Session s;
  auto& q = s.program();
  int calls = 0;
  IdleRoutine idle = [&] {
    // The third call supplies the key, which ends the wait loop; a further call would make the
    // count 4.
    if (++calls == 3) s.keyboard().add_key('k', true);
  };
  uint16_t k = 0;
  s.call([&] { k = read_key(q, idle); });
  EXPECT_EQ(k, 'k');
  EXPECT_EQ(calls, 3);
}

TEST(AltLetterToMenu, QueuesTheLowerCaseLetterAndTurnsTheKeyIntoEsc) {
  harness::Session s;
  auto& q = s.program();
  q.keys.last_key = alt_letter('S');
  alt_letter_to_menu(q);
  EXPECT_EQ(q.keys.queued_key, 's');
  EXPECT_EQ(q.keys.last_key, key::kEsc);

  // Cleared first so that a key queued by mistake for F10, which is no Alt-letter, would be
  // noticed.
  q.keys.queued_key = 0;
  q.keys.last_key = key::kF10;
  alt_letter_to_menu(q);
  EXPECT_EQ(q.keys.queued_key, 0);
  EXPECT_EQ(q.keys.last_key, key::kF10);
}

TEST(AltLetters, CodesAndIndexesAgree) {
  // Either case of the letter is accepted, so 'a' and 'Z' test both ends of the table as well as
  // both cases.
  EXPECT_EQ(alt_letter('a'), 0x1E00);
  EXPECT_EQ(alt_letter('Z'), 0x2C00);
  EXPECT_EQ(alt_letter_index(0x1F00), 'S' - 'A');
  EXPECT_EQ(alt_letter_index(key::kF1), -1);
}

struct DateCase {
  const char* name;
  int year, month, day, hour, minute, second;
  const char* text;
  const char* stamp;
};

class DateTexts : public testing::TestWithParam<DateCase> {};

// The stamp is cut from the longer text by position. "Fri Mar  3, 1989 14:05:00" gives 89 from
// position 14, 03 for Mar, " 3" turned into 03 and 14:05 from position 17, making "89030314:05".
TEST_P(DateTexts, FollowTheLibraryTimeText) {
  const DateCase c = GetParam();
  harness::Session s;
  s.clock().set(c.year, c.month, c.day, c.hour, c.minute, c.second);
  EXPECT_EQ(date_time_text(s.program()), c.text);
  EXPECT_EQ(date_stamp(s.program()), c.stamp);
}

INSTANTIATE_TEST_SUITE_P(Clock, DateTexts,
                         testing::Values(DateCase{"OneDigitDayPaddedWithASpace", 1989, 3, 3, 14, 5, 0,
                                                  "Fri Mar  3, 1989 14:05:00", "89030314:05"},
                                         DateCase{"MorningHourKeepsItsZero", 2024, 12, 25, 9, 7, 59,
                                                  "Wed Dec 25, 2024 09:07:59", "24122509:07"},
                                         DateCase{"MidnightInTheYear2000", 2000, 1, 10, 0, 0, 1,
                                                  "Mon Jan 10, 2000 00:00:01", "00011000:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock is deliberately not set here, which pins the harness's starting time to the minute.
TEST(DateStamp, TheTestClockDefaultGivesTheDigitsThenTheTime) {
  harness::Session s;
  EXPECT_EQ(date_stamp(s.program()), "89030314:05");
}

}  // namespace
}  // namespace qv
