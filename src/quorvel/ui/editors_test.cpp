// The line editor and the scrolling field editor.
#include <gtest/gtest.h>

#include <cstring>

#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

constexpr int kRow = 10, kCol = 20;
constexpr uint8_t kAttr = 0x1F, kPadAttr = 0x17;

struct EditCase {
  const char* name;
  const char* initial;
  int width;
  int max_len;        // 0: edit_line
  const char* keys;   // key names
  uint16_t result;
  const char* text;   // the text afterwards
  const char* shown;  // the field's `width` cells afterwards
};

// Runs both editors through one test body, so that a case is just a row of keys and expected
// results.
class Editors : public testing::TestWithParam<EditCase> {};

TEST_P(Editors, EditTheTextAndReturnTheEndingKey) {
  const EditCase c = GetParam();
  harness::Session s;
  auto& q = s.program();
  char text[64] = {};
  std::strcpy(text, c.initial);
  // The field is filled with the pad character beforehand because the editors pad only cells that
  // their text used to cover. Without this the unused cells would stay blank and not match the
  // underscores in `shown`.
  put_char_run(q, kRow, kCol, kPadAttr, '_', c.width);
  s.keys(c.keys);
  uint16_t k = 0;
  // The call gives false when the keys run out before the editor returns, so a case whose last key
  // fails to end the edit is reported here.
  ASSERT_TRUE(s.call([&] {
    k = c.max_len == 0 ? edit_line(q, kRow, kCol, kAttr, c.width, '_', kPadAttr, text)
                       : edit_field(q, kRow, kCol, kAttr, c.width, '_', kPadAttr, text, c.max_len);
  })) << "the editor was still waiting";
  EXPECT_EQ(k, c.result);
  // The editors store the ending key as well as returning it, including the Tab or Enter they make
  // up when the last position is filled.
  EXPECT_EQ(q.keys.last_key, c.result);
  EXPECT_STREQ(text, c.text);
  EXPECT_EQ(s.row(kRow).substr(kCol, static_cast<std::size_t>(c.width)), c.shown);
  // The cell just right of the field must still be blank, which catches drawing past the width.
  EXPECT_EQ(s.ch(kRow, kCol + c.width), ' ');
}

// The editor returns Tab by itself once a character lands at index width - 1. In
// TypingAfterEndOnAFullTextDoesNothing, End puts the cursor at 3, where x is dropped; Left brings
// it to 2, y replaces c, and that last position ends the edit. Alt+S and F10 are ignored here
// because no caller's exit list is set.
const EditCase kLineCases[] = {
    {"FullWidthReturnsTab", "", 3, 0, "a b c", key::kTab, "abc", "abc"},
    {"EnterEnds", "", 5, 0, "a b Enter", key::kEnter, "ab", "ab___"},
    {"OverwritesByDefault", "abc", 5, 0, "x Enter", key::kEnter, "xbc", "xbc__"},
    {"InsertIntoFullTextDropsTheLast", "abc", 3, 0, "Ins x Enter", key::kEnter, "xab", "xab"},
    {"InsertInTheMiddle", "abcd", 6, 0, "Right Ins x Enter", key::kEnter, "axbcd", "axbcd_"},
    {"BackspaceAtFirstPositionDeletesUnderCursor", "abc", 5, 0, "Backspace Enter", key::kEnter, "bc", "bc___"},
    {"BackspaceDeletesLeft", "abc", 5, 0, "End Backspace Backspace Esc", key::kEsc, "a", "a____"},
    {"DelKeepsPosition", "abcd", 5, 0, "Right Del Del Enter", key::kEnter, "ad", "ad___"},
    {"HomeAndEnd", "abc", 6, 0, "End x Home y Enter", key::kEnter, "ybcx", "ybcx__"},
    {"BackspaceAfterEndOnAFullTextTakesTheLast", "abc", 3, 0, "End Backspace Enter", key::kEnter, "ab", "ab_"},
    {"TypingAfterEndOnAFullTextDoesNothing", "abc", 3, 0, "End x Left y", key::kTab, "aby", "aby"},
    {"RightStopsAtTheEndOfText", "ab", 6, 0, "Right Right Right Right x Tab", key::kTab, "abx", "abx___"},
    {"UpAndDownAreIgnored", "ab", 5, 0, "Up Down Alt+S F10 PgDn", key::kPgDn, "ab", "ab___"},
    {"ShiftTabAndPgUpEnd", "", 4, 0, "PgUp", key::kPgUp, "", "____"},
    {"ControlCharactersAreIgnored", "", 4, 0, "Ctrl+Enter 0x82 a Shift+Tab", key::kShiftTab, "a", "a___"},
};

// The window starts at s and the cursor is at i. In TypingScrollsTheWindow, c moves i to 3 and s
// to 1, then d moves them to 4 and 2, so "cd_" is visible. From there two Lefts put i at 2, the
// left edge; a third moves both to 1 and shows "bcd", while Backspace instead moves both to 1 and
// removes b, leaving "acd" with "cd_" in view. Filling index max_len - 1 returns Enter, where
// edit_line returns Tab.
const EditCase kFieldCases[] = {
    {"LastPossiblePositionReturnsEnter", "", 5, 2, "a b", key::kEnter, "ab", "ab___"},
    {"UpEnds", "ab", 5, 10, "Up", key::kUp, "ab", "ab___"},
    {"DownEnds", "ab", 5, 10, "x Down", key::kDown, "xb", "xb___"},
    {"AltLetterEnds", "ab", 5, 10, "Alt+S", alt_letter('S'), "ab", "ab___"},
    {"CtrlKeysEnd", "", 5, 10, "Ctrl+PgUp", key::kCtrlPgUp, "", "_____"},
    {"F10IsNotAnExitWithoutTheList", "", 5, 10, "F10 Ctrl+End", key::kCtrlEnd, "", "_____"},
    {"BackspaceAtTheStartDoesNothing", "abc", 5, 10, "Backspace Enter", key::kEnter, "abc", "abc__"},
    {"BackspaceDeletesLeft", "abc", 5, 10, "Right Backspace Tab", key::kTab, "bc", "bc___"},
    {"InsertIntoFullTextDropsTheLast", "abc", 5, 3, "Ins x Tab", key::kTab, "xab", "xab__"},
    {"TypingScrollsTheWindow", "", 3, 6, "a b c d Tab", key::kTab, "abcd", "cd_"},
    {"HomeShowsTheStartAgain", "", 3, 6, "a b c d Home Tab", key::kTab, "abcd", "abc"},
    {"EndShowsTheLastWidthCharacters", "abcdef", 3, 8, "End Tab", key::kTab, "abcdef", "def"},
    {"TypingAfterEndKeepsScrolling", "abcde", 3, 8, "End x Tab", key::kTab, "abcdex", "dex"},
    {"LeftAtTheLeftEdgeScrollsBack", "", 3, 6, "a b c d Left Left Left Tab", key::kTab, "abcd", "bcd"},
    {"BackspaceAtTheLeftEdgeScrollsBack", "", 3, 6, "a b c d Left Left Backspace Tab", key::kTab, "acd", "cd_"},
    {"RightAtTheRightEdgeScrolls", "abcdef", 3, 8, "Right Right Right Right Tab", key::kTab, "abcdef", "cde"},
    {"FullScrollingFieldEndsWithEnter", "", 2, 4, "a b c d", key::kEnter, "abcd", "cd"},
};

// The prefixes keep the two tables apart, as some case names occur in both. GoogleTest allows only
// letters, digits and underscores in the generated names.
INSTANTIATE_TEST_SUITE_P(Line, Editors, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Field, Editors, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Editors, CallersExitKeysEndBothEditors) {
  harness::Session s;
  auto& q = s.program();
  // The end mark is required, since in_caller_exit_keys walks the list until it meets it. Without
  // the list edit_line would ignore F10 and go on waiting.
  const uint16_t date_keys[] = {alt_letter('D'), key::kF10, kEndOfKeyList};
  q.keys.exit_keys = date_keys;
  char text[16] = "";
  s.keys("F10 Alt+D");
  uint16_t line = 0, field = 0;
  s.call([&] {
    line = edit_line(q, 0, 0, kAttr, 8, '_', kPadAttr, text);
    field = edit_field(q, 0, 0, kAttr, 8, '_', kPadAttr, text, 8);
  });
  EXPECT_EQ(line, key::kF10);
  EXPECT_EQ(field, alt_letter('D'));
}

TEST(Editors, ShowInsertCursorWhileInsertingAndRestoreTheCallersShape) {
  harness::Session s;
  auto& q = s.program();
  // An off shape differs from both the normal and the insert shape, so a missing restore shows up
  // in the checks at the end.
  set_cursor_shape(q, 0x20, 0);
  const auto remembered = q.screen.previous_shape;
  platform::CursorShape while_typing{}, while_inserting{};
  int cursor_col = -1;
  char text[16] = "abc";
  // The callbacks run between the keys, while the editor is waiting, so they see the cursor as it
  // is in the middle of the edit.
  s.keys("Right")
      .then([&] {
        while_typing = s.machine().display.cursor_shape;
        cursor_col = s.machine().display.cursor_col;
      })
      .keys("Ins")
      .then([&] { while_inserting = s.machine().display.cursor_shape; })
      .keys("Enter");
  s.call([&] { edit_field(q, 3, 7, kAttr, 8, '_', kPadAttr, text, 8); });
  EXPECT_EQ(while_typing, (platform::CursorShape{6, 7}));
  // The field starts at column 7 and Right moved the cursor one place.
  EXPECT_EQ(cursor_col, 8);
  EXPECT_EQ(while_inserting, (platform::CursorShape{4, 7}));
  EXPECT_EQ(s.machine().display.cursor_shape, (platform::CursorShape{0x20, 0}));
  // The edit changes the shape twice, for normal and for insert, and each change overwrites
  // previous_shape; only the guard brings the caller's value back.
  EXPECT_EQ(q.screen.previous_shape, remembered);
}

TEST(Editors, EndOnAFullScrolledFieldPutsTheCursorJustPastIt) {
  harness::Session s;
  auto& q = s.program();
  char text[16] = "abcdef";
  int cursor_col = -1;
  s.keys("End").then([&] { cursor_col = s.machine().display.cursor_col; }).keys("Tab");
  s.call([&] { edit_field(q, 3, 10, kAttr, 4, '_', kPadAttr, text, 10); });
  // End sets i to 6 and s to 6 - 4 = 2, so the column is 10 + 4 = 14, one past the field's columns
  // 10 to 13.
  EXPECT_EQ(cursor_col, 14);
}

TEST(Editors, UpperCaseModeFoldsTypedLetters) {
  harness::Session s;
  auto& q = s.program();
  // Folding happens in the key reader, before the editor sees the character. The second byte of
  // Ctrl+End, 75h, is also the code of "u" and must come through unfolded for the edit to end.
  q.keys.upper_case_mode = true;
  char text[16] = "";
  s.keys("f o r m Ctrl+End");
  uint16_t k = 0;
  s.call([&] { k = edit_field(q, 0, 0, kAttr, 8, '_', kPadAttr, text, 8); });
  EXPECT_STREQ(text, "FORM");
  EXPECT_EQ(k, key::kCtrlEnd);
}

}  // namespace
}  // namespace qv
