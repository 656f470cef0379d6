// Showing values, the number check and duplicate blanks on a small table.
#include <gtest/gtest.h>

#include <string>

#include "quorvel/entry/entry.h"
#include "quorvel/entry/entry_test_fixtures.h"
#include "tests/harness/harness.h"

namespace {

using qv::entry_test::set_value;
using qv::entry_test::value_of;

// Adds a blank of `type` and `length` on the row after the blanks already in
// the table, its value placed after theirs.
int add_blank(qv::Quorvel& q, char type, int length, const char* name = "Field") {
  const auto row = static_cast<uint16_t>(q.blanks.blank_count + 1);
  const int i = qv::entry_test::append_blank(q, row, 1, length, type);
  q.blanks[i].set_name(name);
  return i;
}

TEST(ShowBlankValue, ValuesAreJustifiedByTypeAndCutToTheField) {
  const struct {
    char type;
    int length;
    const char* value;
    const char* shown;
  } cases[] = {
      {'L', 6, "ab", "ab____"},
      {'R', 6, "ab", "____ab"},
      {'N', 5, "12", "___12"},
      {'C', 5, "ab", "__ab_"},   // the left side takes the first fill
      {'C', 6, "ab", "__ab__"},
      {'R', 4, "", "____"},
      {'D', 8, "88/02/29", "02/29/88"},
      {'T', 8, "12:05 PM", "12:05 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " " + c.value);
    harness::Session s;
    qv::Quorvel& q = s.program();
    const int b = add_blank(q, c.type, c.length, "Name");
    set_value(q, b, c.value);
    qv::show_blank_value(q, 2, b, 8, 0x1F, 0);
    EXPECT_EQ(s.row(2).substr(2, 6 + c.length), std::string("Name: ") + c.shown);
  }
}

TEST(ShowBlankValue, ALongValueIsCutAtColumn76OfTheListScreen) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  const int b = add_blank(q, 'L', 100, "N");
  set_value(q, b, std::string(100, 'x'));
  qv::show_blank_value(q, 2, b, 5, 0x1F, 0);
  EXPECT_EQ(s.row(2).substr(5), std::string(71, 'x') + "    ");  // columns 5 to 75
}

TEST(ShowBlankValue, OnTheCustomScreenDatesAndTimesAreCutAtColumn79) {
  const struct {
    char type;
    const char* value;
    int skip;
    const char* shown;  // columns 75 to 78
  } cases[] = {
      {'D', "88/02/29", 0, "02/2"},
      {'D', "88/02/29", 3, "29/8"},   // clipped at the window's left edge
      {'T', "12:05 PM", 0, "12:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " " + c.value);
    harness::Session s;
    qv::Quorvel& q = s.program();
    q.entry.custom_screen_active = true;
    const int b = add_blank(q, c.type, 8);
    set_value(q, b, c.value);
    qv::show_blank_value(q, 2, b, 75, 0x1F, c.skip);
    EXPECT_EQ(s.row(2).substr(75), std::string(c.shown) + " ");
    EXPECT_EQ(s.row(3), std::string(80, ' '));  // nothing runs on into the next row
  }
}

TEST(CheckNumberBlank, OnlyNumberCharactersPassAndSignsOnlyBeforeDigits) {
  const struct {
    const char* value;
    bool passes;
  } cases[] = {
      {"", true}, {"-12.50", true}, {"$1,200", true}, {"$-5", true},
      {"12-5", false}, {"12$", false}, {"1 2", false}, {"abc", false}, {"=3+4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    harness::Session s;
    qv::Quorvel& q = s.program();
    const int b = add_blank(q, 'N', 10);
    set_value(q, b, c.value);
    s.keys("Enter");  // acknowledges the message when one is shown
    bool passed = false;
    ASSERT_TRUE(s.call([&] { passed = qv::check_number_blank(q, b); }));
    EXPECT_EQ(passed, c.passes);
    EXPECT_EQ(s.keyboard().script_empty(), !c.passes);  // the message waited for the key
  }
}

TEST(CopyDuplicate, TheDuplicateTakesTheShorterLengthAndStaysTerminated) {
  const struct {
    int source_length, duplicate_length;
    const char* source;
    const char* old_duplicate;
    const char* expected;
  } cases[] = {
      {10, 4, "ABCDEFGHIJ", "", "ABCD"},       // a longer source is cut to the duplicate
      {3, 8, "XYZ", "12345678", "XYZ"},        // a shorter source leaves nothing of the old value
      {5, 5, "HELLO", "", "HELLO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    harness::Session s;
    qv::Quorvel& q = s.program();
    const int src = add_blank(q, 'L', c.source_length);
    const int dup = add_blank(q, 'L', c.duplicate_length);
    const int next = add_blank(q, 'L', 6);
    q.blanks[dup].set_origin('D');
    q.blanks[dup].set_target_ref(q.blanks[src].blank_id());
    set_value(q, src, c.source);
    set_value(q, dup, c.old_duplicate);
    set_value(q, next, "after");
    EXPECT_TRUE(qv::copy_duplicate(q, dup));
    EXPECT_EQ(value_of(q, dup), c.expected);
    EXPECT_EQ(value_of(q, next), "after");   // the blank after the duplicate is untouched
  }
}

TEST(CopyDuplicate, ASourceMissingFromTheTableChangesNothing) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  const int dup = add_blank(q, 'L', 4);
  q.blanks[dup].set_origin('D');
  q.blanks[dup].set_target_ref(records::make_blank_id(40, 40));
  set_value(q, dup, "keep");
  EXPECT_FALSE(qv::copy_duplicate(q, dup));
  EXPECT_EQ(value_of(q, dup), "keep");
}

}  // namespace
