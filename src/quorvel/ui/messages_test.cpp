// Numbered messages, prompts, yes/no questions and the progress counter.
#include <gtest/gtest.h>

#include "quorvel/ui/keys.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// The texts at both ends of the table are among those compared, which would expose a shift by one
// in the numbering.
TEST(MessageTable, HoldsTheTextsByNumber) {
  EXPECT_STREQ(message_text(1), "Unable to access form index entry for the selected form");
  EXPECT_STREQ(message_text(13), "Error opening the form layout database");
  EXPECT_STREQ(message_text(108), "Cannot complete operation due to insufficient memory.");
  EXPECT_STREQ(message_text(127), "Do you want to edit the default values for this form (Y/N)? ");
  EXPECT_STREQ(message_text(128), "This copy was changed by another user; press any key to see it");
  // The text begins at column 1 of an 80-column row, so 79 characters is the most that fits;
  // message_line cuts off anything longer.
  for (int n = 1; n <= kMessageCount; ++n) EXPECT_LE(std::string(message_text(n)).size(), 79u) << n;
}

// One status value, with what it leaves in the last columns of the row.
struct StatusCase {
  int status;
  const char* columns_77_78;  // as the waiting message shows them
  uint8_t attr_78_79;  // message attribute, or the cleared line's after a one-digit status
};

class MessageStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(MessageStatus, ShowsTheStatusInColumns77And78WhileWaiting) {
  const StatusCase c = GetParam();
  harness::Session s;
  auto& q = s.program();
  // No key is scripted, so the call is still waiting and the message has not yet been cleared from
  // the row.
  EXPECT_FALSE(s.call([&] { show_message(q, 13, c.status); }));
  const std::string row = s.row(24);
  EXPECT_EQ(row.substr(0, 39), " Error opening the form layout database");
  EXPECT_EQ(row.substr(39, 37), std::string(37, ' '));
  // The status starts at index 76 of the line, which is drawn from column 1, hence column 77. Of
  // 123 only the first two digits are shown.
  EXPECT_EQ(row.substr(77, 2), c.columns_77_78);
  EXPECT_EQ(row[79], ' ');
  EXPECT_EQ(s.attr(24, 0), 0x71);
  EXPECT_EQ(s.attr(24, 1), 0x74);
  EXPECT_EQ(s.attr(24, 77), 0x74);
  // Status 7 puts the NUL at index 77, so drawing stops after column 77 and columns 78-79 keep the
  // cleared line's attribute. The other cases write all 79 characters.
  EXPECT_EQ(s.attr(24, 78), c.attr_78_79);
  EXPECT_EQ(s.attr(24, 79), c.attr_78_79);
}

INSTANTIATE_TEST_SUITE_P(Statuses, MessageStatus,
                         testing::Values(StatusCase{0, "  ", 0x74}, StatusCase{7, "7 ", 0x71},
                                         StatusCase{12, "12", 0x74}, StatusCase{123, "12", 0x74}),
                         [](const auto& info) { return "Status" + std::to_string(info.param.status); });

TEST(ShowMessage, AKeyDismissesItAndClearsTheLine) {
  harness::Session s;
  auto& q = s.program();
  s.keys("x");
  EXPECT_TRUE(s.call([&] { show_message(q, 5, 3); }));
  EXPECT_EQ(s.row(24), std::string(80, ' '));
  // Column 40 lies in the blanks that pad the message, so the attribute shows that the whole line
  // was cleared and not just the text.
  EXPECT_EQ(s.attr(24, 40), 0x71);
}

// On DOS an arrow key arrives as two codes. show_message must take both, or the next read would
// get the second half of Down instead of "z".
TEST(ShowMessage, AnArrowKeyDismissingItLeavesNothingBuffered) {
  harness::Session s;
  auto& q = s.program();
  s.keys("Down z");
  uint16_t next = 0;
  s.call([&] {
    show_message(q, 10);
    EXPECT_FALSE(key_waiting(q));
    next = read_key(q);
  });
  EXPECT_EQ(next, 'z');
}

TEST(ShowPrompt, StaysOnTheBottomLine) {
  harness::Session s;
  auto& q = s.program();
  // Longer than the prompt, so its tail would stay visible if show_prompt did not clear the row
  // first.
  put_text(q, 24, 0, 0x17, "old text that is longer than the prompt itself, to be cleared");
  show_prompt(q, 73);
  EXPECT_EQ(s.row(24), " Exit to DOS (Y/N)?" + std::string(61, ' '));
  EXPECT_EQ(s.attr(24, 1), 0x71);
}

struct AnswerCase {
  const char* key;
  bool yes;
};

class AskYesNo : public testing::TestWithParam<AnswerCase> {};

// A "y" typed ahead stands in the buffer before the question. It must be dropped, or the "n",
// Enter and Esc cases would be answered yes.
TEST_P(AskYesNo, OnlyYMeansYes) {
  const AnswerCase c = GetParam();
  harness::Session s;
  auto& q = s.program();
  platform::CursorShape shape_while_waiting{};
  int col_while_waiting = -1;
  std::string prompt;
  // Samples the screen while the question waits, since ask_yes_no hides the cursor and clears the
  // row before it returns.
  s.ahead("y").then([&] {
     shape_while_waiting = s.machine().display.cursor_shape;
     col_while_waiting = s.machine().display.cursor_col;
     prompt = s.machine().display.row_text(24);
   }).keys(c.key);
  // Starts as the opposite of the expected answer, so a call that never assigns it fails the
  // check.
  bool answer = !c.yes;
  EXPECT_TRUE(s.call([&] { answer = ask_yes_no(q, 73, 20); }));
  EXPECT_EQ(answer, c.yes);
  EXPECT_EQ(prompt.substr(1, 18), "Exit to DOS (Y/N)?");
  EXPECT_EQ(col_while_waiting, 20);
  EXPECT_EQ(shape_while_waiting, (platform::CursorShape{6, 7}));
  EXPECT_TRUE(s.machine().display.cursor_shape.hidden());
  EXPECT_EQ(s.row(24), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Keys, AskYesNo,
                         testing::Values(AnswerCase{"n", false}, AnswerCase{"Enter", false},
                                         AnswerCase{"Esc", false}, AnswerCase{"y", true},
                                         AnswerCase{"Y", true}),
                         [](const auto& info) {
                           const std::string k = info.param.key;
                           // The lower-case keys get names of their own, so "y" and "Y" differ by
                           // more than case.
                           return k == "y" ? std::string("LowerY") : k == "n" ? std::string("LowerN") : k;
                         });

TEST(ShowProgress, WritesTheCounterAtColumnZero) {
  harness::Session s;
  auto& q = s.program();
  // A total of 0 leaves out the " of " part.
  show_progress(q, 7, 0, 0);
  EXPECT_EQ(s.row(24).substr(0, 18), " Reading Record 7 ");
  show_progress(q, 12, 40, 1);
  // The longer text is written over the earlier one. It is 25 characters long and starts at column
  // 0, so column 24 below holds its last digit.
  EXPECT_EQ(s.row(24).substr(0, 25), " Updating Record 12 of 40");
  EXPECT_EQ(s.attr(24, 0), 0x1F);
  EXPECT_EQ(s.attr(24, 24), 0x1F);
}

}  // namespace
}  // namespace qv
