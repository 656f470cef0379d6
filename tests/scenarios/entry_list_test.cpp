// Data entry on the list screen through the whole program: paging and
// scrolling, the number check, dates, Alt+letter and duplicate blanks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

using scenario_forms::add_form;

// Form MANY with blanks "Field 01" ... one per row, ten characters each.
void add_form_with_blanks(harness::Session& s, int count) {
  std::string text = "form MANY\ndescription \"Many blanks\"\n";
  for (int i = 1; i <= count; ++i) {
    char line[64];
    // Names are padded to two digits so that each label is eight characters wide, the width
    // label_on_row cuts out.
    std::snprintf(line, sizeof line, "blank %d 1 10 \"Field %02d\" L Y N E\n", i, i);
    text += line;
  }
  add_form(s, text);
}

// Start-up, Use on the first form, then Esc on the copy menu: entry begins.
harness::Session& to_entry(harness::Session& s) {
  s.ahead("Space").keys("Enter Enter Esc");
  return s;
}

// List labels start at screen column 2; the eight bytes taken here are a whole "Field 07" and stop
// before the colon.
std::string label_on_row(harness::Session& s, int row) { return s.row_bytes(row).substr(2, 8); }
// The index counts from 0 in table order, so "Field 01" is 0 and "Field 20" is 19.
int16_t current_blank(harness::Session& s) { return s.program().entry.list_current; }
// The value is read from the copy buffer at the blank's own offset and ends at its terminating
// zero, so it carries none of the "_" padding the screen shows.
std::string value_of(harness::Session& s, int blank) {
  qv::Quorvel& q = s.program();
  return q.copy.value(q.blanks[blank].data_offset());
}

TEST(EntryListScenario, NineteenBlanksFitOnePageThatDoesNotMove) {
  harness::Session s;
  add_form_with_blanks(s, 19);
  // The list takes rows 2 to 20, which is 19 lines. With everything in view, neither key scrolls
  // the list or moves off the first blank.
  to_entry(s).keys("PgDn Ctrl+PgDn");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(label_on_row(s, 2), "Field 01");
  EXPECT_EQ(label_on_row(s, 20), "Field 19");
  EXPECT_EQ(current_blank(s), 0);
  EXPECT_NE(s.row_bytes(0).find(" Many blanks "), std::string::npos);
}

TEST(EntryListScenario, TwentyBlanksPageAndScroll) {
  struct Case {
    std::string keys;
    const char* row2;
    const char* row20;
    int current;
  };
  std::string nineteen_downs;
  for (int i = 0; i < 19; ++i) nineteen_downs += "Down ";
  // With 20 blanks and 19 lines the list can scroll by one line only. PgDn therefore puts "Field
  // 02" on row 2 and makes it current (index 1), and Ctrl+PgDn ends in the same place. Eighteen
  // Downs reach row 20 without scrolling; the nineteenth brings in "Field 20" at index 19.
  const Case cases[] = {
      {"PgDn", "Field 02", "Field 20", 1},
      {"Ctrl+PgDn", "Field 02", "Field 20", 1},
      {"PgDn PgUp", "Field 01", "Field 19", 0},
      {"Ctrl+PgDn Ctrl+PgUp", "Field 01", "Field 19", 0},
      {nineteen_downs, "Field 02", "Field 20", 19},          // the list scrolls up one line
      {"PgDn Up", "Field 01", "Field 19", 0},                // and back down from row 2
      {"Shift+Tab Up", "Field 01", "Field 19", 0},           // nothing before the first blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    harness::Session s;
    add_form_with_blanks(s, 20);
    to_entry(s).keys(c.keys);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(label_on_row(s, 2), c.row2);
    EXPECT_EQ(label_on_row(s, 20), c.row20);
    EXPECT_EQ(current_blank(s), c.current);
  }
}

TEST(EntryListScenario, EnterOnTheLastBlankEndsTheEntryAndEscResumesIt) {
  harness::Session s;
  add_form_with_blanks(s, 2);
  to_entry(s).keys("Enter Enter");
  // The check has to run between the two groups of keys: the Esc that follows closes the menu, so
  // it could not be seen after the run.
  s.then([&] { EXPECT_EQ(s.row_bytes(22).substr(0, 6), " Save "); });  // the copy menu
  // The "x" typed after Esc lands in blank 0: entry resumes on the first blank, not on the last
  // one.
  s.keys("Esc x");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, 0), "x");
}

TEST(EntryListScenario, NumberBlanksAcceptOnlyNumbers) {
  const struct {
    const char* typed;
    // A minus or a dollar sign is accepted in front of the digits but not after them, commas are
    // allowed, and an empty value passes as well.
    bool accepted;
  } cases[] = {{"12-5", false}, {"-12.50", true}, {"$1,200", true}, {"", true}, {"1$", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    harness::Session s;
    add_form(s, "form NUM\nblank 1 1 8 \"Amount\" N Y N E\nblank 2 1 8 \"Other\" L Y N E\n");
    to_entry(s).text(c.typed).keys("Enter");
    EXPECT_EQ(s.run(), -1);
    if (c.accepted) {
      EXPECT_EQ(current_blank(s), 1);
      // "Amount: " fills columns 2 to 9, so the value starts at column 10. An accepted number is
      // shown right-aligned: "-12.50" in eight cells reads "__-12.50".
      EXPECT_EQ(s.row_bytes(2).substr(10, 8), std::string(8 - std::string(c.typed).size(), '_') + c.typed);
    } else {
      EXPECT_EQ(s.row_bytes(24).substr(1, 56), "Non-numeric characters in numeric blank, Please re-enter");
    }
  }
}

TEST(EntryListScenario, ARejectedNumberIsEditedAgain) {
  harness::Session s;
  add_form(s, "form NUM\nblank 1 1 8 \"Amount\" N Y N E\nblank 2 1 8 \"Other\" L Y N E\n");
  // The first Enter is refused with the message and the second acknowledges it. The two Backspaces
  // then take off "5" and "-", and the last Enter accepts "12".
  to_entry(s).text("12-5").keys("Enter Enter End Backspace Backspace Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, 0), "12");
  EXPECT_EQ(current_blank(s), 1);
}

TEST(EntryListScenario, AFullValueMovesOnWithoutEnter) {
  harness::Session s;
  add_form(s, "form NUM\nblank 1 1 4 \"Amount\" N Y N E\nblank 2 1 8 \"Other\" L Y N E\n");
  to_entry(s).text("1234");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(current_blank(s), 1);
  EXPECT_EQ(value_of(s, 0), "1234");
}

TEST(EntryListScenario, CtrlEndEmptiesTheBlank) {
  harness::Session s;
  add_form_with_blanks(s, 2);
  to_entry(s).text("abc").keys("Ctrl+End");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, 0), "");
  EXPECT_EQ(current_blank(s), 0);
  // The eight-character label and ": " put the value at column 12, and all ten cells are blank
  // again.
  EXPECT_EQ(s.row_bytes(2).substr(12, 10), "__________");
}

TEST(EntryListScenario, DatesAreEnteredInTheirTemplate) {
  harness::Session s;
  add_form(s, "form DATES\nblank 1 1 8 \"When\" D Y N E\nblank 2 1 8 \"At\" T Y N E\n");
  s.clock().set(2007, 7, 4, 23, 59);
  // No Enter is needed between the two keys: the date fills its blank, so Alt+T already acts on
  // the second one.
  to_entry(s).keys("Alt+D Alt+T");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(2).substr(2, 14), "When: 07/04/07");
  // The copy holds the date year first, while the screen shows it month first: 4 July 2007 is
  // stored as 07/07/04 and shown as 07/04/07.
  EXPECT_EQ(value_of(s, 0), "07/07/04");
  EXPECT_EQ(s.row_bytes(3).substr(2, 12), "At: 11:59 PM");
}

TEST(EntryListScenario, AltLetterLeavesEntryAndChoosesTheMenuWord) {
  harness::Session s;
  add_form_with_blanks(s, 2);
  to_entry(s).keys("Alt+F");  // First
  EXPECT_EQ(s.run(), -1);
  // No copy has been stored, so First can only answer with this message, which shows that the menu
  // word was carried out.
  EXPECT_EQ(s.row_bytes(24).substr(1, 53), "There are no copies of this form that can be accessed");
}

TEST(EntryListScenario, ADuplicateOfALongerSourceKeepsToItsOwnLength) {
  harness::Session s;
  add_form(s,
           "form DUP\n"
           "blank 1 1 10 \"Source\" L Y N E\n"
           "blank 2 1 4 \"Copy\" L Y N D 1,1\n"
           "blank 3 1 6 \"After\" L Y N E\n");
  to_entry(s).text("ABCDEFGHIJ");  // a full value moves on by itself
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(value_of(s, 1), "ABCD");
  // An empty "After" shows that the six characters cut from the duplicate, "EFGHIJ", did not run
  // on into the next blank.
  EXPECT_EQ(value_of(s, 2), "");
  EXPECT_EQ(s.row_bytes(3).substr(2, 10), "Copy: ABCD");
  EXPECT_EQ(s.row_bytes(4).substr(2, 13), "After: ______");
}

}  // namespace
