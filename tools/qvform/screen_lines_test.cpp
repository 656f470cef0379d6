// The custom entry screen lines of a description: what they build into the
// image and the blank records, what they refuse, and the text written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/qvform/form_text.h"

namespace formtext {
namespace {

// Two blanks of the paper form and a screen with a labelled box around them.
const std::string kForm =
    "form BOX\n"
    "custom-screen 1\n"
    "blank 2 10 5 \"Code\" L Y Y E\n"
    "blank 4 10 8 \"Name\" L Y N E\n"
    "screen-colour 07\n"
    "colour b 1F\n"
    "colour \"#\" 4E\n"
    "text  0 \"┌────────┐\"\n"
    "paint 0 \"bbbbbbbbbb\"\n"
    "text  1 \"│Code     │ Name ________\"\n"
    "paint 1 \"b    #####b      ########\"\n";

// Joins the messages into one text, so that a failed check shows everything the parser reported.
std::string joined(const std::vector<TextError>& errors) {
  std::string out;
  for (const auto& e : errors) out += e.to_string() + "\n";
  return out;
}

// For descriptions that must parse. It uses EXPECT_TRUE because googletest's ASSERT macros return
// without a value and do not compile in a function that returns one. Warnings are dropped unless
// the caller asks for them.
FormDescription parse_ok(const std::string& text, std::vector<TextError>* warnings = nullptr) {
  std::vector<TextError> errors, ignored;
  FormDescription d = parse_form_text(text, errors, warnings ? warnings : &ignored);
  EXPECT_TRUE(errors.empty()) << joined(errors);
  return d;
}

TEST(ScreenLines, BuildTheImageAndPlaceTheBlanks) {
  // In text row 1 the box lines are at columns 0 and 10, "Code" at 1 to 4, "Name" at 12 to 15 and
  // the underscores at 17 to 24. The blanks therefore fit at column 5 for 5 cells and at column 17
  // for 8.
  const FormDescription d = parse_ok(kForm + "place 2,10 1 5 2\nplace 4,10 1 17 1\npage 0 0 1\n");
  ASSERT_TRUE(d.screen);
  const ScreenDescription& s = *d.screen;
  EXPECT_EQ(s.label_colour, 0x07);
  // The corner takes three bytes in UTF-8 but one cell here, so the columns after it are right
  // only if the text was converted first.
  EXPECT_EQ(s.image.ch(0, 0), 0xDA) << "the box corner in code page 437";
  EXPECT_EQ(s.image.attr(0, 0), 0x1F);
  EXPECT_EQ(s.image.ch(1, 1), 'C');
  EXPECT_EQ(s.image.attr(1, 1), 0x07) << "a space in the paint is the screen colour";
  for (int c = 5; c < 10; ++c) {
    EXPECT_EQ(s.image.ch(1, c), '_') << "the blank's cells are marked even where the text left spaces";
    EXPECT_EQ(s.image.attr(1, c), 0x4E);
  }
  // Column 16 is the last cell before the second blank, which starts at 17, so this catches
  // marking that begins one column early.
  EXPECT_EQ(s.image.ch(1, 16), ' ');
  EXPECT_EQ(s.image.attr(1, 10), 0x1F);
  EXPECT_EQ(s.image.ch(2, 0), ' ');
  // Row 199, column 135 is the last cell of the image.
  EXPECT_EQ(s.image.attr(199, 135), 0x07) << "cells left out are spaces in the screen colour";

  ASSERT_EQ(d.blanks.size(), 2u);
  const records::BlankRecord& code = d.blanks[0];
  EXPECT_EQ(code.on_custom_screen(), 1);
  EXPECT_EQ(code.screen_row(), 1);
  EXPECT_EQ(code.screen_col(), 5);
  // The entry positions run against the order of the blanks in the form, so a mix-up of the two
  // orders would show here.
  EXPECT_EQ(code.entry_position(), 2);
  EXPECT_EQ(code.screen_mark(), 0);
  EXPECT_EQ(d.blanks[1].entry_position(), 1);
  ASSERT_EQ(s.pages.size(), 1u);
  EXPECT_EQ(s.pages[0], (ScreenPage{0, 0, 1}));
}

TEST(ScreenLines, ABlankLeftOffTheScreenKeepsNoPlacement) {
  // No place line names the blank at 2,10, so its placement fields must still be 0 after parsing.
  const FormDescription d = parse_ok(kForm + "place 4,10 1 17 1\n");
  EXPECT_EQ(d.blanks[0].on_custom_screen(), 0);
  EXPECT_EQ(d.blanks[0].entry_position(), 0);
  EXPECT_EQ(d.blanks[1].on_custom_screen(), 1);
}

TEST(ScreenLines, WrittenBackTheyReadTheSame) {
  // Left column 56 is the highest a page may have, so the round trip also covers that limit.
  const FormDescription first = parse_ok(kForm + "place 2,10 1 5 2\nplace 4,10 1 17 1\npage 0 0 1\npage 3 56 2\n");
  const std::string text = write_form_text(first);
  EXPECT_NE(text.find("colour \"#\" 4E  # yellow on red"), std::string::npos) << text;
  // The spaces are part of the check: the place is padded to 8 and each number to 3, so a change
  // to the column layout must be made here too.
  EXPECT_NE(text.find("place 4,10       1  17   1  # Name\nplace 2,10"), std::string::npos)
      << "placements in entry order\n" << text;
  const FormDescription second = parse_ok(text);
  ASSERT_TRUE(second.screen);
  EXPECT_EQ(second.screen->image.chars, first.screen->image.chars);
  EXPECT_EQ(second.screen->image.attrs, first.screen->image.attrs);
  EXPECT_EQ(second.screen->pages, first.screen->pages);
  // Compares the raw record bytes, so a field that the checks above do not name cannot change
  // unnoticed.
  for (std::size_t i = 0; i < first.blanks.size(); ++i) EXPECT_EQ(second.blanks[i].bytes, first.blanks[i].bytes);
  // Writing what was read back must give the same text, or a file would change each time it is
  // read and written.
  EXPECT_EQ(write_form_text(second), text);
}

TEST(ScreenLines, WarnAboutUnderscoresWithoutABlank) {
  std::vector<TextError> warnings;
  parse_ok(kForm + "place 2,10 1 5 1\nplace 4,10 1 17 2\ntext 5 \"Sign here: ____\"\n", &warnings);
  ASSERT_EQ(warnings.size(), 1u) << joined(warnings);
  EXPECT_NE(warnings[0].what.find("column 11: \"_\" marks a blank's cells"), std::string::npos) << warnings[0].what;
  EXPECT_EQ(warnings[0].line, 14);
}

TEST(ScreenLines, WarnWhenTheCustomScreenIsOnButHoldsNoBlank) {
  std::vector<TextError> warnings;
  // The text holds no underscore, so the single warning expected can only be the one about the
  // missing placements.
  parse_ok("form BOX\ncustom-screen 1\nblank 2 10 5 \"Code\" L Y Y E\ntext 0 \"Code\"\n", &warnings);
  ASSERT_EQ(warnings.size(), 1u) << joined(warnings);
  EXPECT_NE(warnings[0].what.find("data entry uses the list screen"), std::string::npos) << warnings[0].what;
}

struct RefusedCase {
  const char* name;   // the case's name in the test list
  std::string lines;  // added after kForm
  const char* error;  // part of the first error
};

// googletest finds this through the argument's namespace and prints the case name in place of the
// raw bytes of the struct, so it must stay in the same namespace as RefusedCase.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ScreenLinesRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(ScreenLinesRefused, WithTheReason) {
  std::vector<TextError> errors;
  parse_form_text(kForm + GetParam().lines, errors);
  ASSERT_FALSE(errors.empty());
  // Only the first error is compared; a case may cause others after it. A change in the order of
  // the checks can therefore fail a case although the line is still refused.
  EXPECT_NE(errors[0].what.find(GetParam().error), std::string::npos) << joined(errors);
}

// The limit cases go one step past the last good value: row 200, page top 180, page left 57, a
// text of 137 characters. In the no-break space case the literal is split before the b, which
// would otherwise be read as one more hex digit of the escape. The names become test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenLinesRefused,
    testing::Values(
        RefusedCase{"BlankOverText", "place 2,10 1 1 1\n", "would cover the text at screen row 1 column 1"},
        RefusedCase{"BlankOverABoxLine", "place 2,10 0 0 1\n", "would cover the text at screen row 0 column 0"},
        RefusedCase{"BlankPastTheLastColumn", "place 4,10 5 130 1\n", "reaches beyond screen column 135"},
        RefusedCase{"BlanksOverlapping", "place 2,10 5 0 1\nplace 4,10 5 4 2\n", "overlaps the blank placed on line 12"},
        RefusedCase{"NoSuchBlank", "place 9,9 5 0 1\n", "no blank of this form is at 9,9"},
        RefusedCase{"BlankPlacedTwice", "place 2,10 5 0 1\nplace 2,10 6 0 2\n", "is placed twice"},
        RefusedCase{"EntryPositionTwice", "place 2,10 5 0 1\nplace 4,10 6 0 1\n", "entry position 1 is given twice"},
        RefusedCase{"EntryPositionsWithAGap", "place 2,10 5 0 1\nplace 4,10 6 0 3\n", "3 is beyond them"},
        RefusedCase{"EntryPositionZero", "place 2,10 5 0 0\n", "an entry position is 1 to 599"},
        RefusedCase{"ScreenRow200", "place 2,10 200 0 1\n", "a screen row is 0 to 199"},
        RefusedCase{"TextRow200", "text 200 \"x\"\n", "a screen row is 0 to 199"},
        RefusedCase{"TextWiderThanTheScreen", "text 3 \"" + std::string(137, 'x') + "\"\n", "at most 136 characters"},
        RefusedCase{"TextRowTwice", "text 1 \"again\"\n", "row 1 has a text line already"},
        RefusedCase{"NoBreakSpaceInText", "text 3 \"a\xC2\xA0" "b\"\n", "code 255"},
        RefusedCase{"PaintSymbolWithoutColour", "paint 3 \"  z\"\n", "column 2: the symbol \"z\" has no colour line"},
        RefusedCase{"ColourSymbolTwice", "colour b 2F\n", "the colour \"b\" is given twice"},
        RefusedCase{"ColourAttributeTwice", "colour c 1F\n", "the attribute 1F already has a symbol"},
        RefusedCase{"ColourNotHex", "colour c 1G\n", "two hex digits"},
        RefusedCase{"ScreenColourTwice", "screen-colour 17\n", "\"screen-colour\" is given twice"},
        RefusedCase{"PageWindowBelowTheScreen", "place 2,10 5 0 1\npage 180 0 1\n", "top row is 0 to 179"},
        RefusedCase{"PageWindowRightOfTheScreen", "place 2,10 5 0 1\npage 0 57 1\n", "left column is 0 to 56"},
        RefusedCase{"PageBeyondThePlacedBlanks", "place 2,10 5 0 1\npage 0 0 2\n", "only 1 blanks are placed"},
        RefusedCase{"PagesOutOfOrder", "place 2,10 5 0 1\nplace 4,10 6 0 2\npage 0 0 2\npage 20 0 1\n",
                    "after the first entry position of the page before it"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace formtext
