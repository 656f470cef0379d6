// Copies saved within one minute share their stamp, the first key: Next and
// Previous still visit every one of them, in the order they were saved.
#include "tests/scenarios/copies_fixture.h"

namespace copies_scenarios {
namespace {

using Names = std::vector<std::string>;

class SameMinuteCopies : public CopiesScenario {
 protected:
  // Five copies saved at 9:07.
  void SetUp() override {
    select(two_blank_form());
    open();
    s.clock().set(1990, 3, 5, 9, 7);
    for (const char* c : {"ONE", "TWO", "THREE", "FOUR", "FIVE"}) add_and_save(c);
  }
  void save_at(int minute, const std::string& name) {
    s.clock().set(1990, 3, 5, 9, minute);
    add_and_save(name);
  }
  // Customers met moving on from the copy shown until the end is reported.
  Names walk(void (*command)(qv::Quorvel&)) {
    Names seen;
    for (int i = 0; i < 10; ++i) {
      message_seen.clear();
      capture_message();
      run(command, "Enter");
      if (shows(message_seen, "You have reached")) break;
      seen.push_back(customer());
    }
    return seen;
  }
};

TEST_F(SameMinuteCopies, PreviousFromACopySavedAMinuteLaterVisitsEveryOne) {
  save_at(8, "LATER");
  ASSERT_EQ(customer(), "LATER");
  EXPECT_EQ(walk(qv::previous_copy), (Names{"FIVE", "FOUR", "THREE", "TWO", "ONE"}));
}

TEST_F(SameMinuteCopies, NextFromACopySavedAMinuteEarlierVisitsEveryOne) {
  // The clock was put back: these two sort before the five.
  save_at(6, "EARLY");
  save_at(6, "EARLIER");
  ASSERT_EQ(customer(), "EARLIER");
  EXPECT_EQ(walk(qv::next_copy), (Names{"ONE", "TWO", "THREE", "FOUR", "FIVE"}));
}

TEST_F(SameMinuteCopies, TurningBackInsideTheMinuteMissesNone) {
  save_at(8, "LATER");
  run(qv::previous_copy);
  run(qv::previous_copy);
  ASSERT_EQ(customer(), "FOUR");
  run(qv::next_copy);
  EXPECT_EQ(customer(), "FIVE");
  EXPECT_EQ(walk(qv::previous_copy), (Names{"FOUR", "THREE", "TWO", "ONE"}));
}

}  // namespace
}  // namespace copies_scenarios
