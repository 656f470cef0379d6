// Wildcard: a pattern entered like a copy finds the first stored copy that
// holds it, and Next goes on to the next one that does.
#include "tests/scenarios/entry_retrieval_fixture.h"

namespace copies_scenarios {
namespace {

TEST_F(RetrievalScenario, WildcardOnATextPrefixThenNextThroughTheMatchesAndRound) {
  store("012");
  store("12");
  store("123");
  store("12 and more");
  s.text("12").keys("F10");
  run(qv::wildcard_command);
  EXPECT_EQ(text(kCustomer), "12");
  EXPECT_EQ(q().shell.copy_state, 2);
  EXPECT_TRUE(q().shell.locate_mode);
  EXPECT_FALSE(q().entry.pattern_entry) << "data entry on the found copy is ordinary entry";

  run(qv::next_copy);
  EXPECT_EQ(text(kCustomer), "123");
  run(qv::next_copy);
  EXPECT_EQ(text(kCustomer), "12 and more");
  capture_message();
  run(qv::next_copy, "Enter");
  EXPECT_PRED2(shows, message_seen, "You have reached the last copy of this form");
  EXPECT_EQ(text(kCustomer), "012") << "the first copy";
  run(qv::next_copy);
  EXPECT_EQ(text(kCustomer), "12");
}

TEST_F(RetrievalScenario, WildcardOnADatesMonthMatchesAnyDayAndYear) {
  store("A", "", "90/06/05");
  store("B", "", "90/05/10");
  store("C", "", "91/05/01");
  std::string pattern_shown;
  // Past Customer and City; the month typed (a full part moves on), day
  // and year left empty.
  s.keys("Enter Enter 0 5 Enter Enter").then([&] { pattern_shown = text(kDate); }).keys("F10");
  run(qv::wildcard_command);
  EXPECT_EQ(pattern_shown, "?" "?/05/?" "?");
  EXPECT_EQ(text(kCustomer), "B");
  run(qv::next_copy);
  EXPECT_EQ(text(kCustomer), "C");
}

// A date blank the pattern only passes over (Down leaves it at once) asks
// for nothing: copies whose date is empty still match.
TEST_F(RetrievalScenario, WildcardPassingOverAnEmptyDateStillMatchesCopiesWithoutADate) {
  store("Baker");
  store("Adams");  // the copy on screen when Wildcard starts
  s.text("Bak").keys("Enter Enter Down F10");
  run(qv::wildcard_command);
  EXPECT_EQ(text(kCustomer), "Baker");
  EXPECT_EQ(q().shell.copy_state, 2);
}

// Going through all three parts of a date without typing any asks for
// nothing either (not for a date's separators).
TEST_F(RetrievalScenario, WildcardThroughAnUntouchedDateStillMatchesCopiesWithoutADate) {
  store("Baker");
  store("Adams");
  s.text("Bak").keys("Enter Enter Enter Enter Enter F10");
  run(qv::wildcard_command);
  EXPECT_EQ(text(kCustomer), "Baker");
}

TEST_F(RetrievalScenario, WildcardWithNothingTypedFindsTheFirstStoredCopy) {
  store("First");
  store("Second");
  s.keys("F10");
  run(qv::wildcard_command);
  EXPECT_EQ(text(kCustomer), "First");
  EXPECT_FALSE(q().shell.defaults_mode) << "the default copy is passed over";
}

// "?" is taken in a number blank while a pattern is entered: no "not a
// number" message, and it matches any character.
TEST_F(RetrievalScenario, WildcardTakesAQuestionMarkInANumberBlank) {
  store("A", "", "", "25");
  store("B", "", "", "15");
  std::string prompt_after_qty;
  s.keys("Enter Enter Enter").text("1?").keys("Enter").then([&] { prompt_after_qty = s.row(24); }).keys("F10");
  run(qv::wildcard_command);
  EXPECT_FALSE(shows(prompt_after_qty, "numeric")) << prompt_after_qty;
  EXPECT_EQ(text(kCustomer), "B");
}

// Nothing matches: the message, and the copy the operator was typing is
// there again for Save to add; no stored copy changes.
TEST_F(RetrievalScenario, WildcardMatchingNothingKeepsTheOperatorsCopy) {
  store("Adams");
  run(qv::add_copy);
  set(kCustomer, "Zed");
  const std::vector<std::string> before = stored_bytes();
  s.text("nobody").keys("F10");
  capture_message();
  s.keys("Enter");
  run(qv::wildcard_command);
  EXPECT_PRED2(shows, message_seen, "There are no copies of this form that can be accessed");
  EXPECT_EQ(text(kCustomer), "Zed");
  EXPECT_EQ(q().shell.copy_state, 1);
  EXPECT_FALSE(q().entry.pattern_entry);
  run(qv::save_copy);
  EXPECT_EQ(records_changed(before), 0);
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"Adams", "Zed", "DEFAULT"}));
}

// Esc in the pattern: no search, the stored copy being edited stays, and
// Save updates it alone.
TEST_F(RetrievalScenario, WildcardCancelledKeepsTheStoredCopyBeingEdited) {
  store("Adams");
  store("Baker");
  run(qv::first_copy);
  set(kCity, "Oslo");
  const std::vector<std::string> before = stored_bytes();
  s.text("Bak").keys("Esc");
  run(qv::wildcard_command);
  EXPECT_EQ(text(kCustomer), "Adams");
  EXPECT_EQ(q().shell.copy_state, 2);
  EXPECT_FALSE(q().shell.locate_mode);
  run(qv::save_copy);
  EXPECT_EQ(records_changed(before), 1);
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"Baker", "Adams", "DEFAULT"}));
}

// Esc typed while the copies are read ends the search where it is; the
// operator's copy is back, without a message.
TEST_F(RetrievalScenario, EscDuringTheSearchStopsItAndKeepsTheOperatorsCopy) {
  store("Adams");
  store("Baker");
  run(qv::add_copy);
  set(kCustomer, "Zed");
  s.text("Baker").keys("F10").ahead("Esc");
  s.call([&] { qv::wildcard_command(q()); });
  EXPECT_TRUE(s.keyboard().script_empty());
  EXPECT_EQ(text(kCustomer), "Zed");
  EXPECT_EQ(q().shell.copy_state, 1);
  EXPECT_FALSE(shows(s.row(24), "There are no copies"));
}

}  // namespace
}  // namespace copies_scenarios

namespace copies_scenarios {
namespace {

// A duplicate blank does not take the pattern's text while the pattern is
// entered (it would then have to match too); on the copy found it takes the
// source's value as entry on any copy gives it.
TEST_F(CopiesScenario, WildcardPatternIsNotDuplicatedAndTheFoundCopyIs) {
  select("form DUPS\n"
         "description \"Duplicates\"\n"
         "copies-to-keep none\n"
         "blank 2 10 30 \"Customer\" L Y Y E\n"
         "blank 3 10 30 \"Again\" L Y N D 2,10\n");
  open();
  auto value = [&](int blank) { return q().copy.value(q().blanks[blank].data_offset()); };
  run(qv::add_copy);
  std::strcpy(value(0), "Adams");  // stored without passing through entry: Again is empty
  run(qv::save_copy);

  std::string again_in_pattern = "unread";
  s.text("Ada").keys("Enter").then([&] { again_in_pattern = value(1); }).keys("F10");
  run(qv::wildcard_command);
  EXPECT_EQ(again_in_pattern, "");
  EXPECT_EQ(std::string(value(0)), "Adams");
  EXPECT_EQ(std::string(value(1)), "Adams");
  EXPECT_EQ(q().shell.copy_state, 2);
}

}  // namespace
}  // namespace copies_scenarios
