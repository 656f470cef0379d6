// The copy menu through the whole program: a form built by qvform, Use, Add,
// Save and Next with menu words and typed values.
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {

TEST_F(CopiesScenario, UseAddSaveAndNextThroughTheMenus) {
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", two_blank_form()).ok);
  s.ahead("Space");
  s.keys("u Enter");             // Use, the only form
  s.keys("a").text("ACME");      // Add, the customer
  s.keys("Esc s");               // leave the entry, Save
  s.keys("n");                   // Next: past the last copy
  capture_message();
  s.keys("Enter Esc");
  EXPECT_EQ(s.run(), -1);
  EXPECT_PRED2(shows, message_seen, "You have reached the last copy of this form");
  EXPECT_EQ(customer(), "ACME");
  EXPECT_EQ(q().shell.copy_state, 2);
  EXPECT_EQ(q().shell.start_menu, 8);
  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"ACME", "DEFAULT"}));
}

}  // namespace
}  // namespace copies_scenarios
