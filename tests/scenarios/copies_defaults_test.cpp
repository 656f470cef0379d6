// The Default command: editing and saving the form's default copy.
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {

class DefaultsScenario : public CopiesScenario {
 protected:
  // Opening the form creates its database, so each test starts on a new copy with the default copy
  // as the one stored record.
  void SetUp() override {
    select(two_blank_form());
    open();
  }
  int default_records() {
    int n = 0;
    // The comparison binds tighter than +=, so each match adds 1.
    for (const auto& c : customers_in_stamp_order()) n += c == "DEFAULT";
    return n;
  }
};

TEST_F(DefaultsScenario, AnsweredNoKeepsTheCopyAndItsState) {
  add_and_save("STORED");
  capture_message();
  // Set to another menu first, so that the 8 found afterwards must come from the command.
  q().shell.start_menu = 1;
  run(qv::edit_defaults, "N Enter");
  EXPECT_PRED2(shows, message_seen, "Do you want to edit the default values for this form (Y/N)?");
  EXPECT_EQ(q().shell.start_menu, 8) << "data entry ran on the copy in memory";
  EXPECT_EQ(customer(), "STORED");
  EXPECT_EQ(q().shell.copy_state, 2);
  EXPECT_FALSE(q().shell.defaults_mode);
  run(qv::save_copy);
  // Had the state been lost, Save would have inserted a third record.
  EXPECT_EQ(stored_records(), 2u) << "saved as the stored copy it was";
}

TEST_F(DefaultsScenario, SavedDefaultsPrefillNewCopiesAndStayOneRecord) {
  run(qv::edit_defaults, "Enter");
  EXPECT_TRUE(q().shell.defaults_mode);
  EXPECT_EQ(q().shell.copy_state, 2);
  EXPECT_EQ(q().copy.stamp(), "DEFAULT");
  type_customer("WALK-IN");
  // Saved twice on purpose: the default copy keeps the stamp DEFAULT instead of getting the time,
  // so the second Save must update the same record and not add another.
  run(qv::save_copy);
  run(qv::save_copy);
  EXPECT_EQ(q().copy.stamp(), "DEFAULT");
  EXPECT_EQ(default_records(), 1);
  EXPECT_EQ(stored_records(), 1u);

  // Add takes over the default values but not their stamp: the first byte is 0 again, so a later
  // Save stores an ordinary copy.
  run(qv::add_copy);
  EXPECT_EQ(customer(), "WALK-IN");
  EXPECT_EQ(q().copy.bytes[0], 0);
  EXPECT_FALSE(q().shell.defaults_mode);
}

TEST_F(DefaultsScenario, AMissingDefaultCopyIsMadeAgainBySave) {
  ASSERT_TRUE(s.call([&] {
    // The delete acts on the record found last, so the default copy has to be looked up first.
    ASSERT_EQ(qv::db_get_equal(q(), q().index.copies_path, 0, "DEFAULT"), 0);
    ASSERT_EQ(qv::db_delete(q(), q().index.copies_path), 0);
  }));
  // This Enter accepts the Y already filled in. Queued before the capture, it leaves the capture
  // to see the message that follows the question; the Enter given to run() dismisses that message.
  s.keys("Enter");
  capture_message();
  run(qv::edit_defaults, "Enter");
  EXPECT_PRED2(shows, message_seen, "Unable to locate default copy of this form");
  // State 1 with the stamp DEFAULT is a default copy still to be inserted; Save stores it under
  // that stamp and moves on to state 2.
  EXPECT_EQ(q().shell.copy_state, 1);
  EXPECT_EQ(q().copy.stamp(), "DEFAULT");
  run(qv::save_copy);
  EXPECT_EQ(default_records(), 1);
  EXPECT_EQ(q().shell.copy_state, 2);
}

TEST_F(DefaultsScenario, FirstFailingLeavesTheDefaultCopyAsItWas) {
  run(qv::edit_defaults, "Enter");
  type_customer("EDITED");
  // The failed search must leave both the values and defaults_mode untouched. If the mode were
  // lost, the Save below would store the edited defaults as an ordinary copy.
  run(qv::first_copy, "Enter");  // no stored copies
  EXPECT_TRUE(q().shell.defaults_mode);
  EXPECT_EQ(customer(), "EDITED");
  run(qv::save_copy);
  EXPECT_EQ(customers_in_stamp_order(), std::vector<std::string>{"DEFAULT"}) << "still the default copy";
}

}  // namespace
}  // namespace copies_scenarios
