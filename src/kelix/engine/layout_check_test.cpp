// Layouts the engine refuses, each with the reason it gives.
#include "kelix/engine/layout_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "kelix/engine/fixture_forms.h"

namespace kelix {
namespace {

using fixture::Blank;

// A table of records and the full text of the reason expected for it. The records are given raw,
// so a case can leave out the end record or put something after it.
struct LayoutCase {
  std::string name;
  std::vector<records::BlankRecord> records;
  std::string error;  // empty: accepted
};

// `with_end` false leaves the table without its end record, for the case that tests for exactly
// that.
std::vector<records::BlankRecord> layout(std::initializer_list<Blank> blanks, bool with_end = true) {
  std::vector<records::BlankRecord> r;
  for (const Blank& b : blanks) r.push_back(fixture::blank_record(b));
  if (with_end) r.push_back(fixture::end_record());
  return r;
}

// Bytes of EEh give the extra record a length of -4370, which would be refused if it were looked
// at. An accepted layout therefore shows that checking stopped at the end record.
std::vector<records::BlankRecord> with_garbage_after_end(std::vector<records::BlankRecord> r) {
  records::BlankRecord garbage;
  garbage.bytes.fill(0xEE);
  r.push_back(garbage);
  return r;
}

// Puts one blank of length 1 on each line from 1 to n, in order and without overlap, so the number
// of blanks is the only thing that can be refused.
std::vector<records::BlankRecord> many(std::size_t n) {
  std::vector<records::BlankRecord> r;
  for (std::size_t i = 0; i < n; ++i) r.push_back(fixture::blank_record({static_cast<uint16_t>(i + 1), 1, 1}));
  r.push_back(fixture::end_record());
  return r;
}

class LayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCases, GivesItsReason) {
  auto error = layout_error(GetParam().records);
  // An accepted layout gives no reason, which value_or turns into the empty string used for it in
  // the table.
  EXPECT_EQ(error.value_or(""), GetParam().error);
}

// The accepted cases sit right at the limits. In OrdinaryForm the second blank covers positions 20
// to 25 and the third starts at 26, so touching is not overlapping. In
// LongestBlankEndsAtTheLastPosition, 1 + 999 - 1 and 999 + 1 - 1 both give 999. Each refused
// layout expects the exact wording, so a change to a message in layout_error or its helpers has to
// be made here too.
INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutCases,
    testing::Values(
        LayoutCase{"OrdinaryForm", layout({{3, 10, 5}, {5, 20, 6, 'N'}, {5, 26, 8, 'D', 'N'}}), ""},
        LayoutCase{"EmptyForm", layout({}), ""},
        LayoutCase{"LongestBlankEndsAtTheLastPosition", layout({{1, 1, 999}, {2, 999, 1}}), ""},
        LayoutCase{"MostBlanks", many(599), ""},
        LayoutCase{"RecordsAfterTheEndAreNotRead", with_garbage_after_end(layout({{1, 1, 2}})), ""},
        LayoutCase{"TooManyBlanks", many(600), "the layout has more than 599 blanks"},
        LayoutCase{"NoEndRecord", layout({{1, 1, 2}}, false), "the layout has no end record"},
        LayoutCase{"LengthTooLong", layout({{1, 1, 1000}}), "blank 1 (line 1, position 1): length 1000 is outside 0 to 999"},
        LayoutCase{"NegativeLength", layout({{1, 1, -2}}), "blank 1 (line 1, position 1): length -2 is outside 0 to 999"},
        LayoutCase{"LineZero", layout({{0, 1, 2}}), "blank 1 (line 0, position 1): line 0 is above the first line of the form"},
        LayoutCase{"PositionZero", layout({{1, 0, 2}}),
                   "blank 1 (line 1, position 0): print position 0 is left of the first position"},
        LayoutCase{"EndsPastTheLastPosition", layout({{1, 990, 11}}),
                   "blank 1 (line 1, position 990): it ends at print position 1000, past 999"},
        LayoutCase{"UnknownType", layout({{1, 1, 2, 'X'}}), "blank 1 (line 1, position 1): type \"X\" is not one of L R C N D T"},
        LayoutCase{"UnknownPrintFlag", layout({{1, 1, 2, 'L', 0}}),
                   "blank 1 (line 1, position 1): print flag byte 0 is neither Y nor N"},
        LayoutCase{"OutOfOrder", layout({{2, 1, 2}, {1, 1, 2}}),
                   "blank 2 (line 1, position 1) comes after blank 1 (line 2, position 1) in the layout"},
        LayoutCase{"SamePlaceTwice", layout({{2, 1, 2}, {2, 1, 2}}),
                   "blank 2 (line 2, position 1) comes after blank 1 (line 2, position 1) in the layout"},
        LayoutCase{"Overlap", layout({{2, 1, 5}, {2, 5, 2}}), "blank 2 (line 2, position 5) overlaps blank 1 (line 2, position 1)"},
        LayoutCase{"OnlyEmptyPrintedBlanks", layout({{1, 1, 0}, {1, 5, 3, 'L', 'N'}}),
                   "every printed blank has length 0"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelix
