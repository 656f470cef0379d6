// Key: a stored copy found by the value typed for one of the form's
// retrieval-key blanks, and what stays of the operator's copy when none is.
#include "tests/scenarios/entry_retrieval_fixture.h"

namespace copies_scenarios {
namespace {

TEST_F(RetrievalScenario, KeyDialogEnterOnAnEmptyValueOffersTheNextKeyBlankAndWraps) {
  std::vector<int16_t> offered;
  std::vector<bool> prompted;
  auto note = [&] {
    offered.push_back(q().shell.nav_key);
    prompted.push_back(shows(s.row(24), "Enter key information to begin or press enter to select next key"));
  };
  s.then(note).keys("Enter").then(note).keys("Enter").then(note).keys("Esc");
  run(qv::key_retrieve);
  EXPECT_EQ(offered, (std::vector<int16_t>{1, 2, 1}));
  EXPECT_EQ(prompted, (std::vector<bool>{true, true, true}));
}

TEST_F(RetrievalScenario, KeyTypedInPartFindsTheFirstValueBeginningWithItWhateverItsCase) {
  store("Adams");
  store("Taylor");
  store("Smithers");
  store("Baker");
  s.text("sm").keys("Enter");
  run(qv::key_retrieve);
  EXPECT_EQ(text(kCustomer), "Smithers");
  EXPECT_EQ(q().shell.copy_state, 2);
  EXPECT_EQ(q().shell.nav_key, 1);
  EXPECT_FALSE(q().shell.defaults_mode);

  // The key stays chosen: Next and First go in its order.
  run(qv::next_copy);
  EXPECT_EQ(text(kCustomer), "Taylor");
  run(qv::first_copy);
  EXPECT_EQ(text(kCustomer), "Adams");
}

TEST_F(RetrievalScenario, KeyOnTheSecondKeyBlankSearchesItsOwnOrder) {
  store("Adams", "Zurich");
  store("Baker", "Berlin");
  s.keys("Enter").text("b").keys("Enter");
  run(qv::key_retrieve);
  EXPECT_EQ(text(kCustomer), "Baker");
  EXPECT_EQ(q().shell.nav_key, 2);
  run(qv::next_copy);
  EXPECT_EQ(text(kCustomer), "Adams");
}

// Esc in the key dialog reads nothing: the new copy the operator typed is
// still there and Save adds it; no stored copy is written over.
TEST_F(RetrievalScenario, KeyCancelledThenSaveAddsTheOperatorsCopyAndChangesNoStoredOne) {
  store("Adams");
  store("Baker");
  run(qv::last_copy);  // the record manager now stands on Baker
  run(qv::add_copy);
  set(kCustomer, "Zed");
  const std::vector<std::string> before = stored_bytes();

  s.keys("Esc");
  run(qv::key_retrieve);
  EXPECT_EQ(text(kCustomer), "Zed");
  EXPECT_EQ(q().shell.copy_state, 1);
  run(qv::save_copy);

  EXPECT_EQ(records_changed(before), 0);
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"Adams", "Baker", "Zed", "DEFAULT"}));
}

// A key value past every stored one reads nothing: the stored copy being
// edited stays, and Save updates that copy and no other.
TEST_F(RetrievalScenario, KeyFindingNothingThenSaveUpdatesOnlyTheCopyBeingEdited) {
  store("Adams");
  store("Baker");
  run(qv::first_copy);  // Adams
  set(kCity, "Oslo");
  const std::vector<std::string> before = stored_bytes();

  s.text("zzz").keys("Enter");
  capture_message();
  s.keys("Enter");
  run(qv::key_retrieve);
  EXPECT_PRED2(shows, message_seen, "There are no copies of this form that can be accessed");
  EXPECT_EQ(text(kCustomer), "Adams");
  EXPECT_EQ(text(kCity), "Oslo");
  EXPECT_EQ(q().shell.copy_state, 2);
  run(qv::save_copy);

  EXPECT_EQ(records_changed(before), 1);
  // Saving stamped Adams again: it now comes after Baker.
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"Baker", "Adams", "DEFAULT"}));
  run(qv::first_copy);  // in customer order: the key stays chosen
  EXPECT_EQ(text(kCustomer), "Adams");
  EXPECT_EQ(text(kCity), "Oslo");
}

// The same while the default copy is being edited: it keeps its stamp and
// only its own values change.
TEST_F(RetrievalScenario, KeyCancelledWhileEditingTheDefaultsLeavesSaveStoringTheDefaultCopy) {
  store("Adams");
  s.keys("y");
  run(qv::edit_defaults);
  ASSERT_TRUE(q().shell.defaults_mode);
  set(kCity, "Rome");

  s.keys("Esc");
  run(qv::key_retrieve);
  EXPECT_TRUE(q().shell.defaults_mode);
  run(qv::save_copy);
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"Adams", "DEFAULT"}));
  run(qv::first_copy);
  EXPECT_EQ(text(kCity), "") << "Adams kept its own values";
}

}  // namespace
}  // namespace copies_scenarios
