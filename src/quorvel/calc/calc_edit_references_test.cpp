// Removing a definition and following a blank that moved, in memory and
// through the next save of the calculation file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "tests/harness/harness.h"

namespace {

using records::BlankKey;
using records::CalcDef;
using records::make_blank_key;

// Checks how the calculation table follows blanks that are removed or moved, both in memory and in
// the saved file. Each test builds a small blank table with add_blank, writes definitions straight
// into slots with define, and then calls remove_calc, or blank_moved through move. Tests that care
// about the file call save and read the records back with stored. State 1 stands for a definition
// that has a record, state 2 for one still to be inserted.
class CalcReferences : public ::testing::Test {
 protected:
  // Has to be declared before q, since members are initialised in this order and q is bound to the
  // session's program.
  harness::Session s;
  qv::Quorvel& q = s.program();

  void SetUp() override {
    std::memcpy(q.index.current_form.data(), "REFS", 5);
    q.calc.file_path = "REFS.FEC";
    qv::clear_table(q.blanks);
  }
  records::BlankRecord& add_blank(uint16_t row, uint16_t column, char type = 'N') {
    const int at = q.blanks.blank_count;
    records::BlankRecord& b = q.blanks[at];
    qv::init_new_blank(b, row, column);
    b.set_length(5);
    b.set_type(type);
    q.blanks.blank_count = static_cast<int16_t>(at + 1);
    qv::set_end_marker(q.blanks);
    return b;
  }
  CalcDef& define(int slot, uint16_t row, uint16_t column, const std::string& formula, uint8_t state) {
    CalcDef& d = q.calc.calc_table[static_cast<std::size_t>(slot)];
    d.set_target(make_blank_key(row, column));
    d.set_precision('2');
    d.set_formula(formula);
    d.set_calc_state(state);
    return d;
  }
  // Moves `b` as the layout editor does, then tells the calculations.
  void move(records::BlankRecord& b, uint16_t row, uint16_t column) {
    // The key must be taken before the row and column change, as blank_moved reads the new place
    // from the blank and can't recover the old one.
    const BlankKey old_key = make_blank_key(b.row(), b.column());
    b.set_row(row);
    b.set_column(column);
    b.recompute_blank_id();
    qv::blank_moved(q, old_key, b);
  }
  std::vector<CalcDef> stored() {
    std::vector<CalcDef> out;
    CalcDef buffer;
    // A file that can't be opened yields an empty list, so callers check the size before they look
    // at a record.
    if (qv::db_open(q, q.calc.file_path, buffer.bytes, -1) == 0) {
      for (int16_t st = qv::db_get_first(q, q.calc.file_path, 0); st == 0; st = qv::db_get_next(q, q.calc.file_path))
        out.push_back(buffer);
    }
    qv::db_close(q, q.calc.file_path);
    return out;
  }
  // A failed ASSERT only returns from this helper; the test that called it runs on.
  void save() { ASSERT_TRUE(s.call([&] { qv::save_calcs(q, false); })); }
};

// Both definitions start in state 2, and the first save has to turn them into state 1: remove_calc
// queues a key only for that state. The second save then deletes the record at (6, 30) and leaves
// the other.
TEST_F(CalcReferences, RemovingAStoredDefinitionDeletesItsRecordAtTheNextSave) {
  records::BlankRecord& total = add_blank(6, 30);
  define(0, 6, 30, "1+1", 2);
  define(1, 7, 30, "2+2", 2);
  save();
  qv::remove_calc(q, total);
  EXPECT_TRUE(q.calc.calc_table[0].free());
  EXPECT_EQ(q.calc.calc_removed[0], make_blank_key(6, 30));
  save();
  const std::vector<CalcDef> after = stored();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].formula(), "2+2");
}

// Without a save the state is still 2, so there is no record to delete and the queued key stays
// empty.
TEST_F(CalcReferences, RemovingANewDefinitionQueuesNothing) {
  records::BlankRecord& total = add_blank(6, 30);
  define(0, 6, 30, "1+1", 2);
  qv::remove_calc(q, total);
  EXPECT_TRUE(q.calc.calc_table[0].free());
  EXPECT_EQ(q.calc.calc_removed[0], (BlankKey{0, 0, 0}));
}

// The blank at (5, 20) is only the F1 of another blank's calculation. Removal looks for a
// definition by its target key, so that one must keep every byte.
TEST_F(CalcReferences, RemovingTheDefinitionOfABlankThatHasNoneChangesNothing) {
  add_blank(5, 10);
  records::BlankRecord& plain = add_blank(5, 20);
  define(0, 6, 30, "F1", 1).set_variable(0, make_blank_key(5, 20));
  const CalcDef before = q.calc.calc_table[0];
  qv::remove_calc(q, plain);
  EXPECT_EQ(q.calc.calc_table[0].bytes, before.bytes);
  EXPECT_TRUE(q.calc.calc_table[1].free());
  EXPECT_EQ(q.calc.calc_removed[0], (BlankKey{0, 0, 0}));
}

// F1 is unassigned in "F2*3"; only F2 names the moved blank.
TEST_F(CalcReferences, AMovedVariableIsFollowedAndAnEmptyOneStaysEmpty) {
  records::BlankRecord& price = add_blank(5, 20);
  add_blank(6, 30);
  define(0, 6, 30, "F2*3", 1).set_variable(1, make_blank_key(5, 20));
  move(price, 5, 22);
  const CalcDef& d = q.calc.calc_table[0];
  EXPECT_EQ(d.variable(0), (BlankKey{0, 0, 0}));
  EXPECT_EQ(d.variable(1), make_blank_key(5, 22));
  EXPECT_EQ(d.calc_state(), 1) << "its own key did not change";
  EXPECT_EQ(q.calc.calc_removed[0], (BlankKey{0, 0, 0}));
}

// R2 begins and ends on the same blank, so one move has to change both of its ends. Moving the
// last blank turns R1 into (3, 30) to (6, 30), and moving the first makes it (4, 30) to (6, 30).
TEST_F(CalcReferences, RangeEndsFollowTheirBlanks) {
  records::BlankRecord& first = add_blank(3, 30);
  records::BlankRecord& last = add_blank(5, 30);
  CalcDef& d = define(0, 9, 30, "R1+R2", 1);
  d.set_range(0, {make_blank_key(3, 30), make_blank_key(5, 30), 'V'});
  d.set_range(1, {make_blank_key(5, 30), make_blank_key(5, 30), 'H'});
  move(last, 6, 30);
  move(first, 4, 30);
  EXPECT_EQ(d.range(0).first, make_blank_key(4, 30));
  EXPECT_EQ(d.range(0).last, make_blank_key(6, 30));
  EXPECT_EQ(d.range(0).direction, 'V');
  EXPECT_EQ(d.range(1).first, make_blank_key(6, 30));
  EXPECT_EQ(d.range(1).last, make_blank_key(6, 30));
}

// The save leaves state 1, so the first move queues (6, 30) for deletion and sets state 2. The
// second move finds state 2 and must leave the queued key alone: (7, 30) was never written, and
// queuing it would strand the record at (6, 30).
TEST_F(CalcReferences, AMovedStoredTargetIsDeletedUnderItsOldKeyAndInsertedUnderItsNewOne) {
  add_blank(5, 10);
  records::BlankRecord& total = add_blank(6, 30);
  define(0, 6, 30, "F1+1", 2).set_variable(0, make_blank_key(5, 10));
  save();
  move(total, 7, 30);
  EXPECT_EQ(q.calc.calc_table[0].target(), make_blank_key(7, 30));
  EXPECT_EQ(q.calc.calc_table[0].calc_state(), 2);
  EXPECT_EQ(q.calc.calc_removed[0], make_blank_key(6, 30));
  // Moved again before the save: the record still stored is the first one.
  move(total, 8, 30);
  EXPECT_EQ(q.calc.calc_removed[0], make_blank_key(6, 30));
  save();
  const std::vector<CalcDef> after = stored();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].target(), make_blank_key(8, 30));
  EXPECT_EQ(after[0].formula(), "F1+1");
}

// blank_moved returns at once for a type other than 'N', so the variable keeps the old place.
TEST_F(CalcReferences, OnlyNumberBlanksAreFollowed) {
  records::BlankRecord& text = add_blank(5, 20, 'L');
  define(0, 6, 30, "F1", 1).set_variable(0, make_blank_key(5, 20));
  move(text, 5, 22);
  EXPECT_EQ(q.calc.calc_table[0].variable(0), make_blank_key(5, 20));
}

// The moved blank's calculation runs from its new place once entry starts.
TEST_F(CalcReferences, CalculationsRunOnTheMovedBlanks) {
  records::BlankRecord& quantity = add_blank(5, 10);
  records::BlankRecord& total = add_blank(6, 30);
  quantity.set_data_offset(100);
  total.set_data_offset(120);
  total.set_origin('C');
  define(0, 6, 30, "F1*2", 1).set_variable(0, make_blank_key(5, 10));
  // Ties the definitions to the blanks before they move, so the run below only succeeds if the
  // moves dropped those positions.
  qv::resolve_calculations(q);
  move(quantity, 5, 12);
  move(total, 6, 32);
  std::memcpy(q.copy.value(100), "4", 2);
  ASSERT_TRUE(s.call([&] { qv::run_all_calculations(q); }));
  // The data offsets did not move with the blanks: 4 is read at 100, doubled, and written at 120
  // with the two decimals that define sets.
  EXPECT_STREQ(q.copy.value(120), "8.00");
}

}  // namespace
