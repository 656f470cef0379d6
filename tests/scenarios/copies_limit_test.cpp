// The copy limit through the whole program: a Save past the limit keeps
// nothing, and the screen shows the new copy that takes the discarded one's
// place, not the discarded values.
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {

TEST_F(CopiesScenario, SavePastTheLimitShowsTheNewCopyOnScreen) {
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", two_blank_form("1")).ok);
  s.ahead("Space");
  s.keys("u Enter");                   // Use, the only form
  s.keys("a").text("KEPT");            // Add, the customer
  s.keys("Esc s");                     // leave the entry, Save: the one copy kept
  s.then([&] { EXPECT_PRED2(shows, s.row_bytes(2), "Customer: KEPT"); });
  s.keys("a").text("OVER LIMIT");      // Add a second copy
  s.keys("Esc s");                     // Save: past the limit, deleted again
  EXPECT_EQ(s.run(), -1);

  EXPECT_EQ(customers_in_stamp_order(), (std::vector<std::string>{"KEPT", "DEFAULT"}));
  EXPECT_EQ(q().shell.copy_state, 1);
  EXPECT_EQ(customer(), "");
  EXPECT_EQ(s.row_bytes(2).substr(2, 40), "Customer: " + std::string(30, '_'));
  EXPECT_EQ(q().shell.start_menu, 8) << "the copy menu stays";
}

}  // namespace
}  // namespace copies_scenarios
