// The "Blank Calculation" window on the test machine: what it stores, its
// frame, the rows it puts back and the messages it shows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "quorvel/calc/calc.h"
#include "quorvel/entry/entry_test_fixtures.h"
#include "quorvel/program.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"
#include "quorvel/ui/ui_test_fixtures.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// An N blank of `length` whose value is the "=" text that asked for the
// calculator, filling the blank so that clearing it shows.
int number_blank(Quorvel& q, int length) {
  return entry_test::append_blank(q, 1, 1, length, 'N', "=" + std::string(static_cast<std::size_t>(length - 1), 'x'));
}

// The blank's `length` bytes and its terminator.
std::string stored_bytes(Quorvel& q, int blank) {
  const records::BlankRecord& b = q.blanks[blank];
  return {q.copy.value(b.data_offset()), static_cast<std::size_t>(b.length() + 1)};
}

std::string padded(const std::string& text, int length) {
  return text + std::string(static_cast<std::size_t>(length + 1) - text.size(), '\0');
}

struct StoreCase {
  const char* name;
  int length;
  const char* line;   // typed into the window first
  const char* keys;   // then these keys
  const char* stored;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const StoreCase kStoreCases[] = {
    {"TenThirdsShortenedToFourDecimals", 6, "10/3", "Enter", "3.3333"},
    {"EscAtOnceStoresZero", 6, "", "Esc", "0.0000"},
    {"TabAlsoEvaluates", 6, "1+1", "Tab", "2.0000"},
    {"SixDecimalsWhenTheyFit", 10, "$1,200/4", "Enter", "300.000000"},
    {"NegativeResult", 8, "(0-5)*2", "Enter", "-10.0000"},
    {"SumKeepsItsWholePartInFourCharacters", 4, "1000+234", "Enter", "1234"},
    {"TooBigStoresZero", 4, "99999", "Enter Space", "0"},
    {"CorrectedLineIsEvaluated", 6, "3/0", "Enter Space End Backspace 1 Enter", "3.0000"},
    {"EscAfterAFailedLineKeepsItsPartialValue", 6, "5+(3", "Enter Space Esc", "5.0000"},
};

class DeskCalculatorStores : public testing::TestWithParam<StoreCase> {};

TEST_P(DeskCalculatorStores, TheResultReplacesTheValue) {
  const StoreCase& c = GetParam();
  harness::Session s;
  Quorvel& q = s.program();
  const int b = number_blank(q, c.length);
  s.text(c.line).keys(c.keys);
  ASSERT_TRUE(s.call([&] { desk_calculator(q, b); }));
  EXPECT_TRUE(s.keyboard().script_empty());
  EXPECT_EQ(stored_bytes(q, b), padded(c.stored, c.length));
}

INSTANTIATE_TEST_SUITE_P(Lines, DeskCalculatorStores, testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeskCalculatorWindow, FramedRows20To22WithTitleAndLine) {
  harness::Session s;
  Quorvel& q = s.program();
  const int b = number_blank(q, 6);
  s.text("12");
  EXPECT_FALSE(s.call([&] { desk_calculator(q, b); }));  // waits on the line
  const std::string top = s.row_bytes(20), line = s.row_bytes(21), bottom = s.row_bytes(22);
  EXPECT_EQ(top, "\xC9\xCD" "Blank Calculation" + std::string(60, '\xCD') + "\xBB");
  EXPECT_EQ(line, "\xBA " "12" + std::string(75, ' ') + "\xBA");
  EXPECT_EQ(bottom, "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(s.attr(20, 0), attr_frame(q));
  EXPECT_EQ(s.attr(20, 2), attr_title(q));
  EXPECT_EQ(s.attr(20, 18), attr_title(q));
  EXPECT_EQ(s.attr(20, 19), attr_frame(q));
  EXPECT_EQ(s.attr(21, 2), attr_normal(q));
  EXPECT_EQ(s.attr(21, 78), attr_normal(q));
  EXPECT_EQ(s.attr(22, 79), attr_frame(q));
}

TEST(DeskCalculatorWindow, TheSeventySeventhCharacterEndsTheLine) {
  harness::Session s;
  Quorvel& q = s.program();
  const int b = number_blank(q, 6);
  s.text(std::string(73, ' ') + "12/4");  // no Enter: the line is full
  ASSERT_TRUE(s.call([&] { desk_calculator(q, b); }));
  EXPECT_EQ(stored_bytes(q, b), padded("3.0000", 6));
}

// Every byte of the screen but the message line is as it was once the window
// has closed, whichever way it was left.
TEST(DeskCalculatorWindow, TheRowsUnderTheWindowArePutBack) {
  const struct {
    const char* name;
    const char* line;
    const char* keys;
  } cases[] = {
      {"LeftWithEsc", "", "Esc"},
      {"Evaluated", "7*6", "Enter"},
      {"AfterAFailedLine", "7*", "Enter Space Esc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Session s;
    Quorvel& q = s.program();
    const int b = number_blank(q, 8);
    ui_test::fill_with_pattern(q.machine.display);
    const platform::Display before = q.machine.display;
    s.text(c.line).keys(c.keys);
    ASSERT_TRUE(s.call([&] { desk_calculator(q, b); }));
    for (int r = 0; r < 24; ++r) {
      const auto from = static_cast<std::size_t>(platform::Display::offset(r, 0));
      const std::string was(before.memory.begin() + from, before.memory.begin() + from + 160);
      const std::string now(q.machine.display.memory.begin() + from, q.machine.display.memory.begin() + from + 160);
      EXPECT_EQ(now, was) << "row " << r;
    }
  }
}

TEST(DeskCalculatorMessages, AnInvalidLineShowsMessage87AndKeepsTheWindow) {
  harness::Session s;
  Quorvel& q = s.program();
  const int b = number_blank(q, 6);
  s.text("3/0").keys("Enter");
  EXPECT_FALSE(s.call([&] { desk_calculator(q, b); }));  // waits on the message
  EXPECT_EQ(s.row(24).substr(1, 72), message_text(87));
  EXPECT_EQ(s.row_bytes(20).substr(2, 17), "Blank Calculation");
  EXPECT_EQ(s.row_bytes(21).substr(2, 3), "3/0");
}

// The once-per-pass rule of the calculated blanks does not hold back the
// calculator's message.
TEST(DeskCalculatorMessages, ATooBigResultShowsMessage104EveryTime) {
  harness::Session s;
  Quorvel& q = s.program();
  const int b = number_blank(q, 4);
  q.calc.overflow_shown = true;
  s.text("99999").keys("Enter");
  EXPECT_FALSE(s.call([&] { desk_calculator(q, b); }));
  EXPECT_EQ(s.row(24).substr(1, 64), message_text(104));
  EXPECT_EQ(stored_bytes(q, b), padded("0", 4));
  EXPECT_EQ(s.row_bytes(20).find("Blank Calculation"), std::string::npos) << "the window closed first";
}

}  // namespace
}  // namespace qv
