// The calculation definition dialogue driven by the keys a designer types:
// formula, the blanks of its variables and ranges, the precision.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit.h"
#include "quorvel/calc/calc_edit_parts.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace {

using records::BlankKey;
using records::CalcDef;
using records::make_blank_key;

// An order line and a row of three numbers; the blank being defined is
// Amount, the one after Price.
class CalcEditDialogue : public ::testing::Test {
 protected:
  harness::Session s;
  qv::Quorvel& q = s.program();
  enum { kItem, kQuantity, kPrice, kAmount, kFirst, kMiddle, kLast };
  std::string shown;  // the message line when a message waited

  void SetUp() override {
    std::memcpy(q.index.current_form.data(), "ORDER", 6);
    qv::clear_table(q.blanks);
    add_blank(1, 10, "Item", 'L');
    add_blank(3, 10, "Quantity", 'N');
    add_blank(3, 20, "Price", 'N');
    add_blank(3, 30, "Amount", 'N');
    add_blank(5, 10, "First", 'N');
    add_blank(5, 20, "Middle", 'N');
    add_blank(5, 30, "Last", 'N');
    q.designer.current_blank = kAmount;
    q.blanks[kAmount].set_origin('C');
    qv::put_text(q, 3, 0, qv::attr_normal(q), "Current:   C");
  }
  void add_blank(uint16_t row, uint16_t column, const char* name, char type) {
    const int at = q.blanks.blank_count;
    records::BlankRecord& b = q.blanks[at];
    qv::init_new_blank(b, row, column);
    b.set_length(5);
    b.set_name(name);
    b.set_type(static_cast<uint8_t>(type));
    q.blanks.blank_count = static_cast<int16_t>(at + 1);
    qv::set_end_marker(q.blanks);
  }
  BlankKey key(int blank) const { return make_blank_key(q.blanks[blank].row(), q.blanks[blank].column()); }
  // Keys that answer a message, remembering its text.
  void answer_message() {
    s.then([&] { shown = s.row(24); }).keys("Space");
  }
  // Runs the dialogue to its end; fails when it waits for more keys.
  bool edit(bool& completed) {
    return s.call([&] { completed = qv::edit_calc(q); });
  }
  const CalcDef& slot(int i) const { return q.calc.calc_table[static_cast<std::size_t>(i)]; }
};

TEST_F(CalcEditDialogue, ANewDefinitionTakesTheFormulaItsBlanksAndThePrecision) {
  std::string panel_row0, panel_row1, panel_row2;
  const std::string before = s.screen_text();
  s.text("f1 * f2").keys("Enter");
  s.keys("Enter");       // F1: the first number blank, Quantity
  s.keys("Down Enter");  // F2: Price
  s.then([&] {
    panel_row0 = s.row_bytes(0);
    panel_row1 = s.row_bytes(1);
    panel_row2 = s.row_bytes(2);
  });
  s.keys("3");
  bool completed = false;
  ASSERT_TRUE(edit(completed));
  EXPECT_TRUE(completed);
  const CalcDef& d = slot(0);
  EXPECT_EQ(d.formula(), "F1*F2");
  EXPECT_EQ(d.target(), key(kAmount));
  EXPECT_EQ(d.variable(0), key(kQuantity));
  EXPECT_EQ(d.variable(1), key(kPrice));
  EXPECT_EQ(d.variable(2), (BlankKey{0, 0, 0}));
  EXPECT_EQ(d.precision(), '3');
  EXPECT_EQ(d.calc_state(), 2) << "new: inserted at the next save";
  EXPECT_NE(panel_row0.find("CURRENT BLANK: Amount"), std::string::npos) << panel_row0;
  EXPECT_EQ(panel_row1.substr(2, 13), "F1:  Quantity");
  EXPECT_EQ(panel_row2.substr(2, 10), "F2:  Price");
  EXPECT_NE(panel_row1.find("PRECISION: [2]"), std::string::npos) << "an unset precision runs as 2: " << panel_row1;
  EXPECT_EQ(s.screen_text(), before) << "the screen is put back";
}

TEST_F(CalcEditDialogue, AVariableUsedTwiceIsAskedForOnce) {
  s.text("F1+F1*2").keys("Enter").keys("Down Enter").keys("Enter");
  bool completed = false;
  ASSERT_TRUE(edit(completed)) << "a second list opened for F1";
  EXPECT_TRUE(completed);
  EXPECT_EQ(slot(0).variable(0), key(kPrice));
}

// A variable glued to a number or to another variable is refused; the text
// stays, in capitals, for correcting.
TEST_F(CalcEditDialogue, AFormulaThatFailsTheCheckIsEditedAgain) {
  std::string first_message, second_text;
  s.text("2f1").keys("Enter");
  s.then([&] { first_message = s.row(24); }).keys("Space");
  s.keys("Del Right Right").text("F2").keys("Enter");  // "F1F2"
  s.then([&] { second_text = s.row(20); });
  answer_message();
  s.keys("Right Right Ins").text("+").keys("Enter");  // "F1+F2"
  s.keys("Enter Enter Enter");
  bool completed = false;
  ASSERT_TRUE(edit(completed));
  EXPECT_TRUE(completed);
  EXPECT_NE(first_message.find("Formula entered is incorrect, try again."), std::string::npos) << first_message;
  EXPECT_NE(shown.find("Formula entered is incorrect, try again."), std::string::npos) << shown;
  EXPECT_EQ(second_text.substr(0, 5), "F1F2 ");
  EXPECT_EQ(slot(0).formula(), "F1+F2");
}

TEST_F(CalcEditDialogue, EscAtTheFormulaOfANewDefinitionLeavesNoDefinition) {
  s.text("F1").keys("Esc");
  bool completed = true;
  ASSERT_TRUE(edit(completed)) << "no precision is asked for a definition that does not exist";
  EXPECT_FALSE(completed) << "the editor puts the old origin back";
  EXPECT_TRUE(slot(0).free());
  EXPECT_EQ(slot(0).precision(), 0);
}

// Esc in a list puts back every byte of the definition; the precision is
// still asked, as the definition stays.
TEST_F(CalcEditDialogue, EscInAListRestoresTheStoredDefinition) {
  CalcDef& stored = q.calc.calc_table[4];
  stored.set_target(key(kAmount));
  stored.set_precision('1');
  stored.set_formula("F1*F2");
  stored.set_variable(0, key(kQuantity));
  stored.set_variable(1, key(kPrice));
  stored.set_calc_state(1);
  const CalcDef before = stored;
  s.keys("End Backspace").text("3").keys("Enter");  // "F1*F3"
  s.keys("Enter Esc");                              // F1 chosen, then Esc in F3's list
  s.keys("Enter");                                  // precision unchanged
  bool completed = true;
  ASSERT_TRUE(edit(completed));
  EXPECT_FALSE(completed);
  EXPECT_EQ(stored.bytes, before.bytes);
}

// Editing a stored definition: each list stands first on the blank the
// variable had, so Enter keeps it.
TEST_F(CalcEditDialogue, TheOldAssignmentIsOfferedFirstAndAStoredDefinitionStaysStored) {
  CalcDef& stored = q.calc.calc_table[0];
  stored.set_target(key(kAmount));
  stored.set_formula("F1*F2");
  stored.set_variable(0, key(kPrice));
  stored.set_variable(1, key(kLast));
  stored.set_calc_state(1);
  s.keys("Enter Enter Enter").keys("0");
  bool completed = false;
  ASSERT_TRUE(edit(completed));
  EXPECT_TRUE(completed);
  EXPECT_EQ(stored.variable(0), key(kPrice));
  EXPECT_EQ(stored.variable(1), key(kLast));
  EXPECT_EQ(stored.precision(), '0');
  EXPECT_EQ(stored.calc_state(), 1) << "updated in place at the next save";
}

TEST_F(CalcEditDialogue, AHorizontalRangeOverTheRowsNumberBlanks) {
  std::string range_row, last_row;
  s.text("R1/2").keys("Enter");
  s.keys("h");
  s.keys("Down Down Enter");  // first: First (after Quantity and Price)
  s.keys("Down Enter");       // last: Last (after Middle)
  s.then([&] {
    range_row = s.row_bytes(11);
    last_row = s.row_bytes(12);
  });
  s.keys("Enter");
  bool completed = false;
  ASSERT_TRUE(edit(completed));
  EXPECT_TRUE(completed);
  const records::CalcRange r = slot(0).range(0);
  EXPECT_EQ(r.first, key(kFirst));
  EXPECT_EQ(r.last, key(kLast));
  EXPECT_EQ(r.direction, 'H');
  EXPECT_EQ(range_row.substr(2, 12), "R1: (H)First");
  EXPECT_EQ(last_row.substr(9, 4), "Last");
}

// From Middle only Last follows on its row: too short a range, and the
// question starts again.
TEST_F(CalcEditDialogue, ARangeWithFewerThanTwoCandidatesIsAskedAgain) {
  s.text("R1").keys("Enter");
  s.keys("H Down Down Down Enter");  // first: Middle
  answer_message();
  s.keys("V Enter");  // Quantity: only First below it in its column
  s.keys("Space");
  s.keys("h Down Down Enter Enter Enter");  // First .. Middle
  bool completed = false;
  ASSERT_TRUE(edit(completed));
  EXPECT_TRUE(completed);
  EXPECT_NE(shown.find("Invalid range specification."), std::string::npos) << shown;
  EXPECT_EQ(slot(0).range(0).first, key(kFirst));
  EXPECT_EQ(slot(0).range(0).last, key(kMiddle));
}

TEST_F(CalcEditDialogue, TheHundredAndFirstCalculationIsRefused) {
  for (int i = 0; i < qv::kCalcSlots; ++i) {
    CalcDef& d = q.calc.calc_table[static_cast<std::size_t>(i)];
    d.set_target(make_blank_key(static_cast<uint16_t>(100 + i), 1));
    d.set_formula("1");
    d.set_calc_state(1);
  }
  const auto before = q.calc.calc_table;
  answer_message();
  bool completed = true;
  ASSERT_TRUE(edit(completed));
  EXPECT_FALSE(completed) << "the editor puts the old origin back";
  EXPECT_NE(shown.find("Maximum number of calculations already stored for this form."), std::string::npos) << shown;
  for (int i = 0; i < qv::kCalcSlots; ++i)
    EXPECT_EQ(q.calc.calc_table[static_cast<std::size_t>(i)].bytes, before[static_cast<std::size_t>(i)].bytes);
}

}  // namespace

namespace {

// A definition names its blanks by the low bytes of row and column. A blank
// on row 256 would be named by a key whose first byte is 0, which reads as
// a free slot; a blank whose key an earlier blank already answers to would
// be taken for that one. Neither can be a calculated blank, and neither is
// offered for a variable.
class CalcEditKeys : public CalcEditDialogue {};

TEST_F(CalcEditKeys, ABlankOnRow256CannotBeCalculated) {
  q.blanks[kAmount].set_row(256);  // still after Price in the table for this dialogue
  answer_message();
  bool completed = true;
  ASSERT_TRUE(edit(completed));
  EXPECT_FALSE(completed);
  EXPECT_NE(shown.find("Cannot use calculator with this field."), std::string::npos) << shown;
  for (const CalcDef& d : q.calc.calc_table) EXPECT_TRUE(d.free());
}

TEST_F(CalcEditKeys, ABlankAnEarlierBlanksKeyNamesCannotBeCalculated) {
  q.blanks[kAmount].set_row(3 + 256);
  q.blanks[kAmount].set_column(10);  // the key of Quantity (3, 10)
  answer_message();
  bool completed = true;
  ASSERT_TRUE(edit(completed));
  EXPECT_FALSE(completed);
  EXPECT_NE(shown.find("Cannot use calculator with this field."), std::string::npos) << shown;
}

TEST_F(CalcEditKeys, BlanksThatAKeyCannotNameAreNotOfferedForVariables) {
  q.blanks[kQuantity].set_row(256);
  q.blanks[kMiddle].set_row(5 + 256);
  q.blanks[kMiddle].set_column(10);  // answers to First's key
  EXPECT_EQ(qv::calc_edit::formula_blanks(q, kAmount), (std::vector<int>{kPrice, kFirst, kLast}));
}

}  // namespace
