// Calculation definitions: the checks made on load, reading the form's .FEC
// file, running the definitions against a copy and writing them back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "quorvel/calc/calc.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "tests/harness/harness.h"

namespace {

using records::CalcDef;
using records::make_blank_key;

// Passes every check as long as the formula does, so each case below can spoil one thing and be
// sure that it causes the fault. Variable 0 is what the formula calls F1.
CalcDef definition(const std::string& formula) {
  CalcDef d;
  d.set_target(make_blank_key(5, 30));
  d.set_precision('2');
  d.set_formula(formula);
  d.set_variable(0, make_blank_key(5, 10));
  d.set_calc_state(1);
  return d;
}

struct CheckCase {
  const char* name;
  std::function<void(CalcDef&)> change;
  qv::CalcProblem expected;
};

class CalcDefCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CalcDefCheck, FindsTheFirstFault) {
  CalcDef d = definition("F1");
  GetParam().change(d);
  EXPECT_EQ(qv::check_calc_def(d), GetParam().expected);
}

// The returned function holds its own copy of the text, because it is called long after the case
// table was built.
auto formula(std::string f) {
  return [f](CalcDef& d) { d.set_formula(f); };
}
// The formula uses R1 and both keys are set, since a range with an empty first key is skipped
// before its direction is looked at.
auto range_direction(uint8_t dir) {
  return [dir](CalcDef& d) {
    d.set_formula("R1");
    d.set_range(0, {make_blank_key(3, 10), make_blank_key(3, 40), dir});
  };
}

using P = qv::CalcProblem;
// The two length cases stand on either side of the limit: 80 characters leave the last of the 81
// bytes for the terminator, while 81 leave none. That one fills the record's bytes directly. The
// 'h' case shows that directions are case-sensitive, and the 'X' case that a bad direction does
// not matter when the range's first key is empty.
const CheckCase kCheckCases[] = {
    {"EveryVariableInItsRange", formula("(F1+F10)*R1-R4/2**F2"), P::kOk},
    {"LeadingZerosNameTheSameVariable", formula("F01+R04"), P::kOk},
    {"EleventhFieldIsUnknown", formula("F1+F11"), P::kUnknownVariable},
    {"FieldZeroIsUnknown", formula("F0"), P::kUnknownVariable},
    {"FifthRangeIsUnknown", formula("R5"), P::kUnknownVariable},
    {"BareLetterIsUnknown", formula("F"), P::kUnknownVariable},
    {"OtherLetterIsUnknown", formula("F1+X1"), P::kUnknownVariable},
    {"LowerCaseIsUnknown", formula("f1"), P::kUnknownVariable},
    {"FormulaOfEightyCharactersIsTerminated", formula(std::string(80, '1')), P::kOk},
    {"FormulaFillingAllEightyOneBytesIsUnterminated",
     [](CalcDef& d) { std::memset(d.data() + CalcDef::kFormula, '1', CalcDef::kFormulaSize); },
     P::kUnterminatedFormula},
    {"HorizontalRange", range_direction('H'), P::kOk},
    {"VerticalRange", range_direction('V'), P::kOk},
    {"RangeDirectionOtherThanHOrV", range_direction('h'), P::kBadDirection},
    {"RangeWithoutDirection", range_direction(0), P::kBadDirection},
    {"UnusedRangeIsNotChecked",
     [](CalcDef& d) { d.set_range(2, {{0, 0, 0}, {0, 0, 0}, 'X'}); }, P::kOk},
    {"UnsetPrecisionIsTakenAsTwo", [](CalcDef& d) { d.set_u16(CalcDef::kPrecision, 0); }, P::kOk},
    {"UnknownPrecisionIsTakenAsTwo", [](CalcDef& d) { d.set_precision('x'); }, P::kOk},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Definitions, CalcDefCheck, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// A form CALCS whose blanks stand in the table in the order given.
class CalcTable : public ::testing::Test {
 protected:
  harness::Session s;
  // Refers into the session, so it must stay declared after it.
  qv::Quorvel& q = s.program();
  const std::string path = "CALCS.FEC";

  void SetUp() override {
    // Six bytes take the terminator along with the five letters. load_calculations builds its file
    // name from this form name, and the result must be the file that `path` names.
    std::memcpy(q.index.current_form.data(), "CALCS", 6);
    qv::clear_table(q.blanks);
  }
  int add_blank(uint16_t row, uint16_t column, int16_t length, char origin = 'E') {
    const int at = q.blanks.blank_count;
    records::BlankRecord& b = q.blanks[at];
    qv::init_new_blank(b, row, column);
    b.set_length(length);
    b.set_type('N');
    b.set_origin(static_cast<uint8_t>(origin));
    // Values lie 20 bytes apart (100, 120, 140 and so on), so a blank may be at most 19 long if
    // its value and terminator are not to run into the next one.
    b.set_data_offset(static_cast<uint16_t>(100 + 20 * at));
    q.blanks.blank_count = static_cast<int16_t>(at + 1);
    qv::set_end_marker(q.blanks);
    return at;
  }
  void set_value(int blank, const std::string& v) {
    char* p = q.copy.value(q.blanks[blank].data_offset());
    // One byte more than the length is cleared, so that value(), which reads up to a zero, also
    // stops after a value that fills the blank. The text given must not be longer than the blank.
    std::memset(p, 0, static_cast<std::size_t>(q.blanks[blank].length() + 1));
    std::memcpy(p, v.data(), v.size());
  }
  std::string value(int blank) { return q.copy.value(q.blanks[blank].data_offset()); }

  // A failed ASSERT here ends only this helper, not the test that called it; the test is marked as
  // failed but runs on.
  void write_file(const std::vector<CalcDef>& defs) {
    std::vector<uint8_t> spec = qv::file_specification(145, 2048, {{1, 3, 0}});
    ASSERT_EQ(qv::db_create(q, path, spec), 0);
    CalcDef buffer;
    ASSERT_EQ(qv::db_open(q, path, buffer.bytes, -1), 0);
    for (const CalcDef& d : defs) {
      // An insert takes the record from the buffer given at open, so each definition is copied
      // there first.
      buffer = d;
      ASSERT_EQ(qv::db_insert(q, path), 0);
    }
    ASSERT_EQ(qv::db_close(q, path), 0);
  }
  // Reads the file back through its key, each record arriving in the same buffer and being copied
  // out. A file that cannot be opened gives an empty list, so a test that expects records also
  // proves that the file exists.
  std::vector<CalcDef> stored() {
    std::vector<CalcDef> out;
    CalcDef buffer;
    if (qv::db_open(q, path, buffer.bytes, -1) != 0) {
      qv::db_close(q, path);
      return out;
    }
    for (int16_t st = qv::db_get_first(q, path, 0); st == 0; st = qv::db_get_next(q, path)) out.push_back(buffer);
    qv::db_close(q, path);
    return out;
  }
  void load() { ASSERT_TRUE(s.call([&] { qv::load_calculations(q); })); }
  void run_all() { ASSERT_TRUE(s.call([&] { qv::run_all_calculations(q); })); }
};

CalcDef over(uint16_t row, uint16_t column, const std::string& formula, std::vector<records::BlankKey> vars) {
  CalcDef d;
  d.set_target(make_blank_key(row, column));
  d.set_precision('2');
  d.set_formula(formula);
  // The first key given becomes F1, the second F2.
  for (std::size_t i = 0; i < vars.size(); ++i) d.set_variable(i, vars[i]);
  d.set_calc_state(2);  // as stored by mistake: loading makes every record stored
  return d;
}

// An empty key asks for the first free slot, and slot 0 shows that the table is empty. The blank
// has origin 'C' but no definition, so the pass visits it and leaves "OLD" alone. Loading must not
// create the file either.
TEST_F(CalcTable, AFormWithoutAFileHasNoCalculations) {
  const int a = add_blank(5, 10, 5, 'C');
  set_value(a, "OLD");
  load();
  EXPECT_EQ(qv::find_calc(q, {0, 0, 0}), 0);
  run_all();
  EXPECT_EQ(value(a), "OLD");
  EXPECT_FALSE(s.file_exists(path));
}

// The values are set after loading, which ties only positions; the texts are read when the
// calculation runs. 3 * -1.5 is -4.5, shown as "-4.50" with precision '2'.
TEST_F(CalcTable, LoadedDefinitionsAreStoredAndRun) {
  const int x = add_blank(5, 10, 5);
  const int y = add_blank(5, 20, 5);
  const int target = add_blank(5, 30, 8, 'C');
  write_file({over(5, 30, "F1*F2", {make_blank_key(5, 10), make_blank_key(5, 20)})});
  load();
  ASSERT_EQ(qv::find_calc(q, make_blank_key(5, 30)), 0);
  // The record was written with state 2, so 1 can only come from loading.
  EXPECT_EQ(q.calc.calc_table[0].calc_state(), 1);
  EXPECT_EQ(qv::find_calc(q, {0, 0, 0}), 1);
  set_value(x, "3");
  set_value(y, "-1.5");
  run_all();
  EXPECT_EQ(value(target), "-4.50");
}

// Both definitions use the same filled variable, so the only difference is F11, which names no
// variable. The good one gives 2 + 1 = "3.00", and the bad one, loaded second and so in slot 1,
// keeps the old value.
TEST_F(CalcTable, ABadDefinitionStopsOnlyItsOwnCalculation) {
  const int x = add_blank(5, 10, 5);
  const int good = add_blank(5, 30, 8, 'C');
  const int bad = add_blank(6, 30, 8, 'C');
  write_file({over(5, 30, "F1+1", {make_blank_key(5, 10)}), over(6, 30, "F11+1", {make_blank_key(5, 10)})});
  load();
  set_value(x, "2");
  set_value(bad, "OLD");
  run_all();
  EXPECT_EQ(value(good), "3.00");
  EXPECT_EQ(value(bad), "OLD");
  EXPECT_EQ(q.calc.resolved[1].problem, qv::CalcProblem::kUnknownVariable);
}

// No blank stands at row 9, column 9. One definition names it as a variable, the other as the end
// of a range, because resolve_slot finds the two in separate steps. The other blank they name
// exists and has a value, so the missing one alone stops them.
TEST_F(CalcTable, AVariableOrRangeWhoseBlankIsGoneLeavesTheTargetAlone) {
  const int x = add_blank(5, 10, 5);
  const int by_field = add_blank(5, 30, 8, 'C');
  const int by_range = add_blank(6, 30, 8, 'C');
  CalcDef range = over(6, 30, "R1", {});
  range.set_range(0, {make_blank_key(5, 10), make_blank_key(9, 9), 'H'});
  write_file({over(5, 30, "F1+F2", {make_blank_key(5, 10), make_blank_key(9, 9)}), range});
  load();
  set_value(x, "2");
  set_value(by_field, "OLD");
  set_value(by_range, "OLD");
  run_all();
  EXPECT_EQ(value(by_field), "OLD");
  EXPECT_EQ(value(by_range), "OLD");
  EXPECT_EQ(q.calc.resolved[0].problem, qv::CalcProblem::kBlankGone);
  EXPECT_EQ(q.calc.resolved[1].problem, qv::CalcProblem::kBlankGone);
}

// The total stands between the two blanks it adds, so the walk has to pass through it. The second
// pass is the real test: if the total counted itself, 1 + 3 + 2 would give "6.00" instead of
// "3.00".
TEST_F(CalcTable, ARangeOverItsOwnTargetDoesNotFeedOnItself) {
  const int a = add_blank(3, 10, 5);
  const int total = add_blank(3, 20, 8, 'C');
  const int b = add_blank(3, 30, 5);
  CalcDef d = over(3, 20, "R1", {});
  d.set_range(0, {make_blank_key(3, 10), make_blank_key(3, 30), 'H'});
  write_file({d});
  load();
  set_value(a, "1");
  set_value(b, "2");
  run_all();
  run_all();
  EXPECT_EQ(value(total), "3.00");
}

// Neither 123456 nor its double fits a blank of length 3, so both calculations overflow within one
// pass, yet only the first may show the message. Each blank ends up holding "0".
TEST_F(CalcTable, OverflowIsReportedOncePerPass) {
  const int x = add_blank(5, 10, 8);
  const int small1 = add_blank(6, 10, 3, 'C');
  const int small2 = add_blank(7, 10, 3, 'C');
  write_file({over(6, 10, "F1", {make_blank_key(5, 10)}), over(7, 10, "F1*2", {make_blank_key(5, 10)})});
  load();
  set_value(x, "123456");
  std::string seen;
  // The second pass must show the message again, which proves that begin_calculation_pass resets
  // the flag.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass + 1));
    // Queued before the call because the message waits for a key: the screen row is noted first,
    // then the key answers it.
    s.then([&] { seen = s.row(24); }).keys("Space");
    // One key answers the message: a second message in the pass would find none.
    EXPECT_TRUE(s.call([&] { qv::run_all_calculations(q); }));
    EXPECT_NE(seen.find("calculation overflow"), std::string::npos) << seen;
    EXPECT_EQ(value(small1), "0");
    EXPECT_EQ(value(small2), "0");
  }
}

// Covers the different fates of a definition in one save: slot 0 is updated, slot 1 deleted and
// slot 2 inserted. Of the two records in the file, (6, 30) goes and (7, 30) comes, which leaves
// two.
TEST_F(CalcTable, SaveInsertsNewDefinitionsDeletesRemovedOnesAndUpdatesStoredOnes) {
  add_blank(5, 10, 5);
  write_file({over(5, 30, "F1+1", {make_blank_key(5, 10)}), over(6, 30, "F1+2", {make_blank_key(5, 10)})});
  load();
  q.calc.calc_table[0].set_formula("F1+7");                    // stored, changed in place
  q.calc.calc_table[1].clear();                                 // removed
  // The cleared slot no longer knows its target, so the key to delete is handed over here. The
  // save empties the entry once it is dealt with.
  q.calc.calc_removed[1] = make_blank_key(6, 30);
  q.calc.calc_removed[2] = make_blank_key(8, 8);                // never stored: passed over
  q.calc.calc_table[2] = over(7, 30, "F1*3", {make_blank_key(5, 10)});  // new
  ASSERT_TRUE(s.call([&] { qv::save_calcs(q, false); }));
  EXPECT_EQ(q.calc.calc_table[2].calc_state(), 1);
  EXPECT_EQ(q.calc.calc_removed[1], (records::BlankKey{0, 0, 0}));
  const std::vector<CalcDef> after = stored();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].formula(), "F1+7");
  EXPECT_EQ(after[1].formula(), "F1*3");
  EXPECT_EQ(after[1].calc_state(), 1);
}

// A stored definition whose record the file lacks (the file was replaced, or
// an insert of an earlier save failed) must not be lost by the next save.
TEST_F(CalcTable, SaveInsertsAStoredDefinitionTheFileLacks) {
  add_blank(5, 10, 5);
  write_file({over(5, 30, "F1+1", {make_blank_key(5, 10)})});
  load();
  q.calc.calc_table[1] = over(6, 30, "F1+2", {make_blank_key(5, 10)});
  // State 1 makes the table claim that the file already has this record, although only the first
  // one was written. An update alone would find nothing to change, so the save has to insert it.
  q.calc.calc_table[1].set_calc_state(1);
  ASSERT_TRUE(s.call([&] { qv::save_calcs(q, false); }));
  const std::vector<CalcDef> after = stored();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].formula(), "F1+1");
  EXPECT_EQ(after[1].formula(), "F1+2");
  EXPECT_EQ(after[1].calc_state(), 1);
}

TEST_F(CalcTable, SaveInCopyModeWritesEveryDefinitionIntoAFreshFile) {
  write_file({over(9, 9, "1", {})});  // what the target file held before
  // Set by hand because nothing is loaded in this test, and loading is what normally sets the
  // path.
  q.calc.file_path = path;
  q.calc.calc_table[0] = over(5, 30, "F1+1", {make_blank_key(5, 10)});
  // One definition is marked as stored and the other is not; in copy mode both must be inserted,
  // since the fresh file holds neither. The old record for (9, 9) must be gone.
  q.calc.calc_table[0].set_calc_state(1);
  q.calc.calc_table[1] = over(6, 30, "F1+2", {make_blank_key(5, 10)});
  ASSERT_TRUE(s.call([&] { qv::save_calcs(q, true); }));
  const std::vector<CalcDef> after = stored();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].formula(), "F1+1");
  EXPECT_EQ(after[1].formula(), "F1+2");
}

// A stale file that cannot be replaced (another program has it open) must
// not get the copied definitions mixed into what it held.
TEST_F(CalcTable, SaveInCopyModeRefusesAFileItCannotReplace) {
  write_file({over(9, 9, "1", {})});
  q.calc.file_path = path;
  q.calc.calc_table[0] = over(5, 30, "F1+1", {make_blank_key(5, 10)});
  const int other_reader = ::open((s.dir() / path).c_str(), O_RDONLY);
  ASSERT_GE(other_reader, 0);
  // A flock lock belongs to the open file, not to the process, so this second descriptor conflicts
  // with an exclusive lock just as another program's would.
  ASSERT_EQ(::flock(other_reader, LOCK_SH), 0);
  std::string shown;
  s.then([&] { shown = s.row(24); }).keys("Space");
  ASSERT_TRUE(s.call([&] { qv::save_calcs(q, true); }));
  ::close(other_reader);
  EXPECT_NE(shown.find("Error creating the form calculation database"), std::string::npos) << shown;
  // The descriptor was closed above, which dropped its lock before the file is opened again here.
  const std::vector<CalcDef> after = stored();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].formula(), "1");
  // The state is still the 2 that over() gave it, so a later save can tell that this definition
  // has not reached the file.
  EXPECT_EQ(q.calc.calc_table[0].calc_state(), 2) << "not stored";
}

// No file exists at the start, so an ordinary save, not only one in copy mode, has to create it.
TEST_F(CalcTable, TheFirstSaveCreatesTheFileAndDeleteRemovesIt) {
  q.calc.file_path = path;
  q.calc.calc_table[0] = over(5, 30, "F1+1", {make_blank_key(5, 10)});
  ASSERT_TRUE(s.call([&] { qv::save_calcs(q, false); }));
  EXPECT_EQ(stored().size(), 1u);
  qv::delete_calc_file(q);
  EXPECT_FALSE(s.file_exists(path));
}

}  // namespace
