// The desk calculator through the whole program: "=" typed into a number
// blank opens the "Blank Calculation" window, its result becomes the blank's
// value, the same blank is edited again and the blanks that depend on it
// follow the new value.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "records/calc_def.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

// Amount and Short are typed into; Doubled is computed from Amount and Copy
// duplicates it.
const char kDeskForm[] =
    "form DESK\n"
    "description \"Desk\"\n"
    "blank 1 10 6 \"Amount\" N Y N E\n"
    "blank 2 10 4 \"Short\" N Y N E\n"
    "blank 3 10 8 \"Doubled\" N Y N C\n"
    "blank 4 10 6 \"Copy\" N Y N D 1,10\n"
    "blank 5 10 8 \"Note\" L Y N E\n";
enum Blank { kAmount, kShort, kDoubled, kCopy, kNote };

records::CalcDef doubled_amount() {
  records::CalcDef d;
  d.set_target(records::make_blank_key(3, 10));
  d.set_precision('2');
  d.set_formula("F1*2");
  d.set_variable(0, records::make_blank_key(1, 10));
  d.set_calc_state(1);
  return d;
}

void desk_form(harness::Session& s) {
  scenario_forms::add_form(s, kDeskForm);
  scenario_forms::add_calc_file(s, "DESK", {doubled_amount()});
}

// Start-up, Use on the only form, Esc on the copy menu: entry on Amount.
harness::Session& to_entry(harness::Session& s) {
  s.ahead("Space").keys("u Enter Esc");
  return s;
}

std::string value_of(harness::Session& s, int blank) {
  qv::Quorvel& q = s.program();
  return q.copy.value(q.blanks[blank].data_offset());
}
int current_blank(harness::Session& s) { return s.program().entry.list_current; }
std::string message_line(harness::Session& s) { return s.row(24).substr(1); }

struct DeskCase {
  const char* name;
  const char* to_blank;  // keys that move from Amount to the blank used
  const char* line;      // typed into the window
  const char* submit;    // the key that ends the line
  const char* message;   // on the message line then ("" for none)
  const char* after;     // the keys that follow
  Blank blank;
  const char* stored;
};

void PrintTo(const DeskCase& c, std::ostream* os) { *os << c.name; }

const DeskCase kDeskCases[] = {
    {"TenThirdsInSixCharacters", "", "10/3", "Enter", "", "", kAmount, "3.3333"},
    {"EscAtOnceStoresZero", "", "", "Esc", "", "", kAmount, "0.0000"},
    {"InvalidLineShowsMessage87AndTheCorrectionIsStored", "", "3/0", "Enter",
     "Error in calculation format please correct, press any key to continue...", "Space End Backspace 1 Enter",
     kAmount, "3.0000"},
    {"SumFillsAFourCharacterBlank", "Enter", "1000+234", "Enter", "", "", kShort, "1234"},
    {"TooBigStoresZeroWithMessage104", "Enter", "99999", "Enter",
     "Error... calculation overflow occurred. Data will be set to zero", "Space", kShort, "0"},
};

class DeskCalculatorScenario : public testing::TestWithParam<DeskCase> {};

// The blank holds the result and is edited again: the cursor stays on it.
TEST_P(DeskCalculatorScenario, TheResultIsStoredAndTheBlankEditedAgain) {
  const DeskCase& c = GetParam();
  harness::Session s;
  desk_form(s);
  to_entry(s).keys(c.to_blank).text("=").keys("Enter").text(c.line).keys(c.submit);
  std::string message;
  s.then([&] { message = message_line(s); }).keys(c.after);
  EXPECT_EQ(s.run(), -1);
  const std::string expected = c.message;
  EXPECT_EQ(message.substr(0, expected.empty() ? 79 : expected.size()), expected.empty() ? std::string(79, ' ') : expected);
  EXPECT_EQ(value_of(s, c.blank), c.stored);
  EXPECT_EQ(current_blank(s), c.blank);
}

INSTANTIATE_TEST_SUITE_P(Lines, DeskCalculatorScenario, testing::ValuesIn(kDeskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A calculated or duplicated number blank takes no "=": its text is checked
// as a number and rejected, and no window opens.
TEST(DeskCalculatorScenario, EqualsInACalculatedOrDuplicateBlankIsNotNumeric) {
  const struct {
    const char* name;
    const char* to_blank;
    Blank blank;
  } cases[] = {
      {"CalculatedBlank", "Enter Enter", kDoubled},
      {"DuplicateBlank", "Enter Enter Enter", kCopy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Session s;
    desk_form(s);
    to_entry(s).keys(c.to_blank).text("=5").keys("Enter");
    std::string message, window_title;
    s.then([&] {
      message = message_line(s);
      window_title = s.row_bytes(20).substr(2, 17);
    });
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(message.substr(0, 56), "Non-numeric characters in numeric blank, Please re-enter");
    EXPECT_NE(window_title, "Blank Calculation");
    EXPECT_EQ(current_blank(s), c.blank);
  }
}

TEST(DeskCalculatorScenario, TheCalculationAndTheDuplicateFollowTheResult) {
  harness::Session s;
  desk_form(s);
  to_entry(s).text("=").keys("Enter").text("10/3").keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, kAmount), "3.3333");
  EXPECT_EQ(value_of(s, kDoubled), "6.67");
  EXPECT_EQ(value_of(s, kCopy), "3.3333");
  EXPECT_NE(s.row_bytes(4).find("Doubled: ____6.67"), std::string::npos) << s.row_bytes(4);
  EXPECT_NE(s.row_bytes(5).find("Copy: 3.3333"), std::string::npos) << s.row_bytes(5);
}

// The result edited again is an ordinary number: Enter keeps it and moves on.
TEST(DeskCalculatorScenario, ANegativeResultPassesTheNumberCheckWhenEditedAgain) {
  harness::Session s;
  desk_form(s);
  to_entry(s).text("=").keys("Enter").text("(0-5)*2").keys("Enter Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, kAmount), "-10.00");
  EXPECT_EQ(value_of(s, kDoubled), "-20.00");
  EXPECT_EQ(current_blank(s), kShort);
}

// Characters and attributes of rows 20-22.
std::string window_rows(harness::Session& s) {
  std::string cells;
  for (int r = 20; r <= 22; ++r) {
    for (int c = 0; c < 80; ++c) {
      cells += static_cast<char>(s.ch(r, c));
      cells += static_cast<char>(s.attr(r, c));
    }
  }
  return cells;
}

TEST(DeskCalculatorScenario, TheRowsUnderTheWindowAreRestored) {
  harness::Session s;
  desk_form(s);
  std::string before, during, after;
  to_entry(s).then([&] { before = window_rows(s); }).text("=").keys("Enter");
  s.then([&] { during = s.row_bytes(20); }).text("7*6").keys("Enter");
  s.then([&] { after = window_rows(s); });
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(during.substr(2, 17), "Blank Calculation");
  EXPECT_EQ(after, before);
  EXPECT_EQ(value_of(s, kAmount), "42.000");
}

}  // namespace
