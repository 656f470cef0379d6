/*
 * Exercises the description parser from text to finished records, and the writer by a round trip.
 * Good texts go through parse_ok, which turns any parse error into a test failure, and the tests
 * then compare the fields, ids and offsets. Faulty texts are a table of cases, each with the line
 * and a part of the message expected of the first error. The limits on keys and record size have a
 * test of their own because their texts are built in loops.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/qvform/form_text.h"
#include "tests/harness/harness.h"

namespace formtext {
namespace {

const char* kHead =
    "form test\n"
    "description \"A test form\"\n";

FormDescription parse_ok(const std::string& text) {
  std::vector<TextError> errors;
  FormDescription d = parse_form_text(text, errors);
  // ADD_FAILURE does not end the test, so every error is listed and the description is still
  // returned to the caller.
  for (const auto& e : errors) ADD_FAILURE() << e.to_string();
  return d;
}

// The blanks are given out of order and some letters in lower case, to show both the sorting and
// the upper-casing.
TEST(ParseFormText, FieldsAndBlanksInTableOrder) {
  FormDescription d = parse_ok(std::string(kHead) +
                               "feed-type c\n"
                               "copies-to-keep 50\n"
                               "blank 3 10 8 \"Date\" D Y N E\n"
                               "blank 2 300 5 \"Far right\" R N Y E   # sorts before row 3\n"
                               "blank 3 40 8 \"Date again\" d y n d 3,10\n");
  EXPECT_EQ(d.form.name(), "TEST");
  EXPECT_EQ(d.form.description(), "A test form");
  EXPECT_EQ(d.form.feed_type(), 'C');
  EXPECT_EQ(d.form.line_spacing(), 'N');
  EXPECT_EQ(d.form.copies_to_keep(), "50");
  ASSERT_EQ(d.blanks.size(), 3u);
  EXPECT_EQ(d.blanks[0].name(), "Far right");
  // Column 300 does not fit one byte: 1 * 256 + 44.
  EXPECT_EQ(d.blanks[0].blank_id(), (records::BlankId{0, 2, 1, 44, 0}));
  EXPECT_EQ(d.blanks[0].data_offset(), 12);
  EXPECT_EQ(d.blanks[0].key_number(), 1);
  // The first value starts at 12 and takes its 5 characters and one byte more, so the next starts
  // at 18.
  EXPECT_EQ(d.blanks[1].data_offset(), 18);
  EXPECT_EQ(d.blanks[1].ref_flag(), 'R');  // the duplicate depends on it
  EXPECT_EQ(d.blanks[2].origin(), 'D');
  EXPECT_EQ(d.blanks[2].target_ref(), d.blanks[1].blank_id());
  EXPECT_EQ(d.blanks[2].ref_flag(), 'E');
}

// No layout of CUST is needed: the parser stores the places in the linked form without looking
// them up.
TEST(ParseFormText, LinkAndPullReferences) {
  FormDescription d = parse_ok(std::string(kHead) +
                               "blank 1 1 10 \"Customer\" L Y N L cust 2,5\n"
                               "blank 2 1 30 \"Address\" L Y N P 1,1 4,7\n");
  EXPECT_EQ(d.blanks[0].linked_form(), "CUST");
  EXPECT_EQ(d.blanks[0].source_ref(), records::make_blank_id(2, 5));
  EXPECT_EQ(d.blanks[0].ref_flag(), 'R');
  EXPECT_EQ(d.blanks[1].source_ref(), records::make_blank_id(1, 1));
  EXPECT_EQ(d.blanks[1].target_ref(), records::make_blank_id(4, 7));
}

TEST(ParseFormText, QuotedTextsKeepQuotesBackslashesAndCodePage437) {
  FormDescription d = parse_ok(std::string(kHead) + "blank 1 1 10 \"Say \\\"hi\\\" \\\\ é\" L Y N E\n");
  EXPECT_EQ(d.blanks[0].name(), "Say \"hi\" \\ \x82");
}

struct BadCase {
  const char* name;  // the case's name in the test list
  // A view with its own length, since the NUL case would end at its NUL as a plain C string.
  std::string_view text;
  int line;
  const char* says;
};

// GoogleTest finds this function by its name and uses it to print a case in its messages.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ParseFormTextErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseFormTextErrors, NameTheLineAndTheFault) {
  std::vector<TextError> errors;
  parse_form_text(GetParam().text, errors);
  ASSERT_FALSE(errors.empty()) << GetParam().text;
  // Only the first error is compared; a faulty text may cause more. Errors found while reading a
  // line come before those of the whole-form checks.
  EXPECT_EQ(errors[0].line, GetParam().line) << errors[0].to_string();
  EXPECT_NE(errors[0].what.find(GetParam().says), std::string::npos) << errors[0].to_string();
}

// The last argument makes each case's name part of the test's name, so the names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFormTextErrors,
    ::testing::Values(
        BadCase{"TheFormNameMissing", "description \"x\"\n", 0, "form name is missing"},
        BadCase{"AFormNameTooLong", "form TOOLONGNAME\n", 1, "not 1 to 8"},
        BadCase{"AFormNameWithASeparator", "form A/B\n", 1, "not 1 to 8"},
        BadCase{"TheFormNameTwice", "form A\nform B\n", 2, "twice"},
        BadCase{"AnUnknownField", "form A\nflavour red\n", 2, "unknown field"},
        BadCase{"AnUnknownFeedType", "form A\nfeed-type X\n", 2, "feed type"},
        BadCase{"CopiesToKeepOfSixDigits", "form A\ncopies-to-keep 123456\n", 2, "copies to keep"},
        BadCase{"AnUnclosedQuote", "form A\ndescription \"unclosed\n", 2, "not closed"},
        BadCase{"ACharacterOutsideCodePage437", "form A\ndescription \"\xE2\x82\xAC\"\n", 2, "code page 437"},
        BadCase{"ANulInAText", std::string_view("form A\ndescription \"a\0b\"\n", 25), 2, "NUL"},
        BadCase{"ABlankWithoutItsFields", "form A\nblank 1 1 10\n", 2, "needs row"},
        BadCase{"AnUnquotedBlankName", "form A\nblank 1 1 10 Name L Y N E\n", 2, "quoted"},
        BadCase{"ABlankOnRow0", "form A\nblank 0 1 10 \"n\" L Y N E\n", 2, "row"},
        BadCase{"ABlankBeyondColumn999", "form A\nblank 1 995 10 \"n\" L Y N E\n", 2, "beyond print position 999"},
        BadCase{"ADateOfLength6", "form A\nblank 1 1 6 \"n\" D Y N E\n", 2, "length 8"},
        BadCase{"AnUnknownType", "form A\nblank 1 1 6 \"n\" Q Y N E\n", 2, "type"},
        BadCase{"ADuplicateWithoutItsSource", "form A\nblank 1 1 6 \"n\" L Y N D\n", 2, "source blank"},
        BadCase{"ADuplicateOfNoBlank", "form A\nblank 1 1 6 \"n\" L Y N D 9,9\n", 2, "not another blank"},
        BadCase{"APullThroughABlankThatIsNoLink", "form A\nblank 1 1 6 \"n\" L Y N P 1,20 3,3\nblank 1 20 5 \"m\" L Y N E\n", 2, "not a link"},
        BadCase{"OverlappingBlanks", "form A\nblank 1 1 10 \"n\" L Y N E\nblank 1 10 5 \"m\" L Y N E\n", 3, "overlaps"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseFormText, TooManyKeysAndTooLargeAForm) {
  std::string keys = "form A\n";
  for (int i = 1; i <= 24; ++i) keys += "blank " + std::to_string(i) + " 1 4 \"k\" L Y Y E\n";
  std::vector<TextError> errors;
  parse_form_text(keys, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 25);

  std::string big = "form A\n";
  for (int i = 1; i <= 40; ++i) big += "blank " + std::to_string(i) + " 1 99 \"v\" L Y N E\n";
  // The same vector is used again; parse_form_text clears it, so the key error from above is not
  // counted here.
  parse_form_text(big, errors);  // 12 + 40 * 100 bytes
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].what.find("4012 bytes"), std::string::npos);
}

TEST(WriteFormText, DemoFormsAreWrittenBackAsTheyAre) {
  for (const char* name : {"INVOICE.form", "CHECK.form", "LABEL.form"}) {
    std::string text = harness::read_demo_file(name);
    ASSERT_FALSE(text.empty()) << name;
    // Compares the text character for character, so a demo form has to be kept in exactly the
    // layout that write_form_text produces.
    EXPECT_EQ(write_form_text(parse_ok(text)), text) << name;
  }
}

}  // namespace
}  // namespace formtext
