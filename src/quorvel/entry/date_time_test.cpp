// The date and time editors on one blank of a copy buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "quorvel/entry/entry.h"
#include "quorvel/entry/entry_test_fixtures.h"
#include "tests/harness/harness.h"

namespace {

// Feeds keys to the date and time editors and checks the stored characters, the field on screen
// and the ending key. fresh builds a session with one blank, and edit runs the matching editor
// through the harness. When the keys run out first, returned is false and the test can inspect the
// message and the value as they stand. Keys, clock and starting value must be set before edit is
// called.
constexpr int kRow = 5, kCol = 10, kOffset = qv::kFirstValueOffset;

// One D or T blank of length 8 at offset 12 of the copy buffer, edited at
// row 5, column 10 of a fresh session.
class DateTimeEntry : public ::testing::Test {
 protected:
  void SetUp() override { fresh('D'); }
  void fresh(char blank_type) {
    // Replaces the whole session, so keys, clock settings and stored values from before the call
    // are lost; set them afterwards.
    session = std::make_unique<harness::Session>();
    qv::entry_test::append_blank(q(), 1, 1, 8, blank_type);
  }
  harness::Session& s() { return *session; }
  qv::Quorvel& q() { return session->program(); }
  // Copies just the characters given, without a terminator; a full value needs all 8.
  void store(const std::string& value) { std::memcpy(q().copy.value(kOffset), value.data(), value.size()); }
  // The 8 stored characters, NUL shown as '~'.
  std::string stored() {
    // The explicit length keeps NULs inside the value, where a plain C string would stop.
    std::string v(q().copy.value(kOffset), 8);
    for (char& c : v) {
      if (c == 0) c = '~';
    }
    return v;
  }
  std::string field() { return s().row(kRow).substr(kCol, 8); }
  std::string message() { return s().row(24).substr(1, 29); }
  uint16_t edit() {
    // Stays 0 when the editor does not return, so the result means something only if returned is
    // true.
    uint16_t k = 0;
    const bool date = q().blanks[0].type() == 'D';
    returned = s().call([&] {
      k = date ? qv::edit_date_blank(q(), kRow, kCol, 0x1F, 0) : qv::edit_time_blank(q(), kRow, kCol, 0x1F, 0);
    });
    return k;
  }
  std::unique_ptr<harness::Session> session;
  bool returned = false;
};

struct DateCase {
  const char* keys;
  const char* stored;  // '~' for NUL
  const char* shown;
};

TEST_F(DateTimeEntry, DatesAreStoredYearFirstAndShownMonthFirst) {
  // A part ends by itself once both characters are typed, so six digits need no Enter; the lone 7
  // does.
  const DateCase cases[] = {
      {"0 2 2 9 8 8", "88/02/29", "02/29/88"},
      {"7 Enter 1 5 9 0", "90/07/15", "07/15/90"},   // one digit gets a leading 0
      {"1 2 3 1 0 0", "00/12/31", "12/31/00"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.keys);
    fresh('D');
    s().keys(c.keys);
    EXPECT_EQ(edit(), 13);
    EXPECT_TRUE(returned);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(field(), c.shown);
  }
}

TEST_F(DateTimeEntry, InvalidPartsAreRejectedAndEntryStartsAgainAtTheMonth) {
  // The rejected part is never written: in the second case month 02 is stored, then day 30 exceeds
  // February's 29 and stays out.
  const struct {
    const char* keys;
    const char* stored_before_restart;
  } cases[] = {
      {"0 2 2 9 8 7", "~~/02/29"},   // 29 February of a year not divisible by 4: rejected at the year
      {"0 2 3 0", "~~/02/~~"},       // 30 February: rejected at the day
      {"1 3", "~~/~~/~~"},           // month 13
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fresh('D');
    s().keys(c.keys);
    edit();
    EXPECT_FALSE(returned);  // waiting on the message
    EXPECT_EQ(message(), "Invalid date, Please re-enter");
    EXPECT_EQ(stored(), c.stored_before_restart);
  }
}

TEST_F(DateTimeEntry, AnEmptyMonthClearsAStoredDate) {
  store("88/02/29");
  // Only the month is emptied, yet the stored day and year must go too.
  s().keys("Del Del Enter");
  EXPECT_EQ(edit(), 13);
  EXPECT_EQ(stored(), "~~~~~~~~");
}

TEST_F(DateTimeEntry, EscOnAnEmptyDateLeavesItEmpty) {
  // The editor writes its separators before reading a key, so this also checks that they are
  // removed again on leaving.
  s().keys("Esc");
  EXPECT_EQ(edit(), 27);
  EXPECT_EQ(stored(), "~~~~~~~~");
}

TEST_F(DateTimeEntry, AltDStoresToday) {
  s().clock().set(2007, 7, 4, 10, 0);
  s().keys("Alt+D");
  EXPECT_EQ(edit(), 13);
  // Year 07, month 07, day 04; the field then shows the month first.
  EXPECT_EQ(stored(), "07/07/04");
  EXPECT_EQ(field(), "07/04/07");
}

TEST_F(DateTimeEntry, AltTStoresTheTimeInTwelveHourForm) {
  const struct {
    int hour, minute;
    // Covers midnight and noon, which both show as 12, an afternoon hour reduced by 12, and
    // padding of single digits.
    const char* stored;
  } cases[] = {{0, 30, "12:30 AM"}, {12, 10, "12:10 PM"}, {23, 59, "11:59 PM"}, {9, 5, "09:05 AM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    fresh('T');
    s().clock().set(2007, 7, 4, c.hour, c.minute);
    s().keys("Alt+T");
    EXPECT_EQ(edit(), 13);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(field(), c.stored);
  }
}

TEST_F(DateTimeEntry, TypedTimesAreCheckedByHoursAndMinutes) {
  fresh('T');
  // The hour 12 ends by itself, 5 with Enter becomes 05, and PM fills the suffix after the stored
  // space.
  s().keys("1 2 5 Enter P M");
  EXPECT_EQ(edit(), 13);
  EXPECT_EQ(stored(), "12:05 PM");

  fresh('T');
  // Hour 24 is past 23, so the first part is already refused.
  s().keys("2 4");
  edit();
  EXPECT_FALSE(returned);
  EXPECT_EQ(message(), "Invalid time, Please re-enter");
}

TEST_F(DateTimeEntry, PatternEntryCollectsAMatchPattern) {
  q().entry.pattern_entry = true;
  // 05 is the month; the day and year are passed over empty and turn into question marks.
  s().keys("0 5 Enter Enter");
  EXPECT_EQ(edit(), 13);
  EXPECT_EQ(stored(), "\?\?/05/\?\?");
}

TEST_F(DateTimeEntry, KeysThatLeaveTheBlankEndTheDateAtOnce) {
  s().keys("0 3 Up");  // the month is accepted, the day left by Up
  EXPECT_EQ(edit(), 0x4800);
  // The month survives because it was stored before the day was reached.
  EXPECT_EQ(stored(), "~~/03/~~");
}

TEST_F(DateTimeEntry, AltLetterEndsTheDateAsEscAndQueuesTheLetter) {
  s().keys("Alt+S");
  EXPECT_EQ(edit(), 27);
  EXPECT_EQ(q().keys.queued_key, 's');
}

}  // namespace
