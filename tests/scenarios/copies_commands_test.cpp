// The copies database and the copy-menu commands on a form in use.
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {


TEST_F(CopiesScenario, FirstUseCreatesTheDatabaseWithOnlyTheDefaultCopy) {
  select(two_blank_form());
  open();
  EXPECT_TRUE(s.file_exists("TEST.FE"));
  EXPECT_EQ(q().shell.copy_state, 1);
  // The stamp is at the start of the copy, and a zero first byte marks a copy that has not been
  // stored.
  EXPECT_EQ(q().copy.bytes[0], 0);  // a new copy
  EXPECT_EQ(stored_records(), 1u);
  EXPECT_EQ(customers_in_stamp_order(), std::vector<std::string>{"DEFAULT"});

  // The capture must be queued before the run that adds the Enter: it reads row 24 while the
  // message waits for that key. Queued afterwards, it would come too late.
  capture_message();
  run(qv::first_copy, "Enter");
  EXPECT_PRED2(shows, message_seen, "There are no copies of this form that can be accessed");
  EXPECT_EQ(q().copy.bytes[0], 0) << "the copy on screen stays";
  EXPECT_EQ(q().shell.copy_state, 1);
}

TEST_F(CopiesScenario, StampIsYearMonthDayHourAndMinute) {
  select(two_blank_form());
  open();
  s.clock().set(1990, 3, 5, 9, 7);
  add_and_save("ACME");
  EXPECT_EQ(q().shell.copy_state, 2);
  // Eleven characters and a closing zero make up the 12 bytes in front of the first value. The
  // explicit length keeps the zero in the comparison. With fixed-width digits the key order is the
  // order in time, and DEFAULT sorts behind them because D follows the digits.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(q().copy.bytes.data()), 12),
            std::string("90030509:07\0", 12));
  EXPECT_EQ(customer(), "ACME") << "read back from the file";
}

TEST_F(CopiesScenario, NextOnTheLastCopyWrapsToTheFirst) {
  select(two_blank_form());
  open();
  add_and_save("FIRST");
  // The stamp has no seconds, so the clock moves on a full minute to give SECOND a later stamp
  // than FIRST.
  s.clock().advance_ms(60'000);
  add_and_save("SECOND");

  capture_message();
  run(qv::next_copy, "Enter");
  EXPECT_PRED2(shows, message_seen, "You have reached the last copy of this form");
  EXPECT_EQ(customer(), "FIRST");
  EXPECT_EQ(q().shell.copy_state, 2);

  // No keys are given here: a step between two neighbouring copies must not stop for a message,
  // unlike the wraps before and after it.
  run(qv::next_copy);
  EXPECT_EQ(customer(), "SECOND");
  run(qv::previous_copy);
  EXPECT_EQ(customer(), "FIRST");
  capture_message();
  run(qv::previous_copy, "Enter");
  EXPECT_PRED2(shows, message_seen, "You have reached the first copy of this form");
  EXPECT_EQ(customer(), "SECOND");
}

// The default copy is the last record in stamp order, so Last has to pass over it to reach TWO.
TEST_F(CopiesScenario, FirstAndLastPassOverTheDefaultCopy) {
  select(two_blank_form());
  open();
  add_and_save("ONE");
  s.clock().advance_ms(60'000);
  add_and_save("TWO");
  run(qv::first_copy);
  EXPECT_EQ(customer(), "ONE");
  run(qv::last_copy);
  EXPECT_EQ(customer(), "TWO");
  EXPECT_FALSE(q().shell.defaults_mode);
}

TEST_F(CopiesScenario, CopyLimitKeepsThatManyAndShowsTheDefaultsAfterward) {
  select(two_blank_form("2"));
  open();
  add_and_save("A");
  add_and_save("B");
  // The third Save goes past the limit of 2: C is not kept, and the program goes on with a new
  // copy filled from the defaults, which are empty here. The default copy does not count towards
  // the limit.
  add_and_save("C");
  EXPECT_EQ(stored_records(), 3u);  // two copies and the default copy
  EXPECT_EQ(q().shell.copy_state, 1);
  EXPECT_EQ(q().copy.bytes[0], 0);
  EXPECT_EQ(customer(), "");
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"A", "B", "DEFAULT"}));
}

TEST_F(CopiesScenario, LimitZeroKeepsEveryCopy) {
  // A limit of 0 means no limit, so the three copies and the default copy make 4 records.
  select(two_blank_form("0"));
  open();
  for (const char* c : {"A", "B", "C"}) add_and_save(c);
  EXPECT_EQ(stored_records(), 4u);
}

TEST_F(CopiesScenario, SavingAStoredCopyLaterMovesItToTheEnd) {
  select(two_blank_form());
  open();
  add_and_save("OLD");
  s.clock().advance_ms(60'000);
  add_and_save("NEWER");
  run(qv::first_copy);
  ASSERT_EQ(customer(), "OLD");
  // Save stamps the copy with the current time. Without this minute OLD would get the same stamp
  // as NEWER, and the order would not show that it had moved.
  s.clock().advance_ms(60'000);
  run(qv::save_copy);
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"NEWER", "OLD", "DEFAULT"}));
  EXPECT_EQ(stored_records(), 3u) << "updated, not inserted";
}

TEST_F(CopiesScenario, EraseOnANewCopyDoesNothing) {
  select(two_blank_form());
  open();
  // No keys are scripted, so the call can finish only if the command does not wait for an answer.
  EXPECT_TRUE(s.call([&] { qv::erase_copy(q()); })) << "no question asked";
  EXPECT_EQ(stored_records(), 1u);
}

TEST_F(CopiesScenario, EraseDeletesTheStoredCopyAndStartsANewOne) {
  select(two_blank_form());
  open();
  add_and_save("GONE");
  capture_message();
  run(qv::erase_copy, "y");
  EXPECT_PRED2(shows, message_seen, "Delete this entry (Y/N)?");
  EXPECT_EQ(stored_records(), 1u);
  EXPECT_EQ(q().shell.copy_state, 1);

  // The second half answers no: the copy stays, and with the default copy that makes 2 records.
  add_and_save("KEPT");
  run(qv::erase_copy, "n");
  EXPECT_EQ(stored_records(), 2u);
}

TEST_F(CopiesScenario, EraseOnTheDefaultCopyDeletesNothing) {
  select(two_blank_form());
  open();
  run(qv::edit_defaults, "Enter");  // the answer is pre-filled with Y
  ASSERT_TRUE(q().shell.defaults_mode);
  capture_message();
  // The question is asked and answered with Y, yet the record must survive, since new copies take
  // their values from it.
  run(qv::erase_copy, "Y");
  EXPECT_PRED2(shows, message_seen, "Delete this entry (Y/N)?");
  EXPECT_EQ(customers_in_stamp_order(), std::vector<std::string>{"DEFAULT"});
}

TEST_F(CopiesScenario, LayoutNeedingMoreThanTheCopyRecordGetsNoDatabase) {
  formtext::FormDescription d;
  d.form.set_name("BIG");
  // A value takes its length plus one byte, so 40 blanks of 99 need 4000 bytes behind the 12 of
  // the stamp.
  for (int i = 0; i < 40; ++i) {
    records::BlankRecord b;
    b.set_row(static_cast<uint16_t>(i + 1));
    b.set_column(1);
    b.set_length(99);
    b.set_type('L');
    b.set_key_flag('N');
    d.blanks.push_back(b);
  }
  select(d);
  std::string open_message;
  // Two messages follow each other: the refused creation, then the failed open. Each capture is
  // queued ahead of the Enter that dismisses its message; swapping the steps would read the wrong
  // one.
  capture_message();
  s.keys("Enter");
  s.then([&] { open_message = s.row(24); });
  s.keys("Enter");
  EXPECT_TRUE(s.call([&] { qv::open_copies(q()); }));
  EXPECT_PRED2(shows, message_seen, "Too many blanks have been defined for this form. Please redefine.");
  EXPECT_PRED2(shows, open_message, "Error while trying to open database file");
  EXPECT_PRED2(shows, open_message, "12") << "the open after the refused creation";
  EXPECT_FALSE(s.file_exists("BIG.FE"));
  EXPECT_EQ(q().shell.copy_state, 0);
}

TEST_F(CopiesScenario, ACopiesDatabaseOfTheWrongRecordLengthIsRefused) {
  select(two_blank_form());
  std::vector<uint8_t> spec(16 + 16, 0);
  spec[0] = 100;  // record length 100
  // The low byte comes first: 4096 >> 8 is 16 for the high byte, and the low byte before it stays
  // 0 from the fill.
  spec[3] = 4096 >> 8;
  spec[4] = 1;
  spec[16] = 1;
  spec[18] = 12;
  spec[20] = 3;
  ASSERT_TRUE(s.call([&] { ASSERT_EQ(qv::db_create(q(), "TEST.FE", spec), 0); }));
  capture_message();
  // open() takes no keys, so the one that dismisses the message is queued by hand, after the
  // capture.
  s.keys("Enter");
  open();
  EXPECT_PRED2(shows, message_seen, "Error while trying to open database file");
  EXPECT_EQ(message_seen.substr(77, 1), "2");
  EXPECT_EQ(q().shell.copy_state, 0);
}

}  // namespace
}  // namespace copies_scenarios

namespace copies_scenarios {
namespace {

TEST_F(CopiesScenario, ALayoutStoredWithoutValuePlacesGetsThoseOfItsDatabase) {
  select(two_blank_form());
  open();
  // The database is closed and the state put back to 0 so that the next open() starts as if the
  // form had just been selected.
  ASSERT_TRUE(s.call([&] { qv::db_close(q(), q().index.copies_path); }));
  q().shell.copy_state = 0;
  // Offset 0 lies inside the stamp and so marks a blank without a place. Opening must assign them
  // again: 12 after the stamp, then 12 + 30 + 1 = 43.
  for (int i = 0; i < 2; ++i) q().blanks[i].set_data_offset(0);
  open();
  EXPECT_EQ(q().shell.copy_state, 1);
  EXPECT_EQ(q().blanks[0].data_offset(), 12);
  EXPECT_EQ(q().blanks[1].data_offset(), 43);
  EXPECT_TRUE(qv::check_layout_values(q().blanks));
}

TEST_F(CopiesScenario, CreatingAgainAsksFirstWhenToldTo) {
  select(two_blank_form());
  int16_t result = 0;
  capture_message();
  s.keys("n");
  // The flag makes it ask even though no database exists yet. A no must give kCopiesNotCreated and
  // leave no file behind.
  ASSERT_TRUE(s.call([&] { result = qv::create_copies_database(q(), true); }));
  EXPECT_PRED2(shows, message_seen, "Changes made will require erasing any previously saved data. Continue? (Y/N)");
  EXPECT_EQ(result, qv::kCopiesNotCreated);
  EXPECT_FALSE(s.file_exists("TEST.FE"));

  s.keys("y");
  ASSERT_TRUE(s.call([&] { result = qv::create_copies_database(q(), true); }));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(s.file_exists("TEST.FE"));
}

}  // namespace
}  // namespace copies_scenarios
