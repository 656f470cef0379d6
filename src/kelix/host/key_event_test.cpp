/*
 * Runs key sequence bodies through parse_key_event and encode_for_program and compares the result
 * with the bytes the hosted program should get. The table's rows use both functions, so a wrong
 * parse can surface there as a wrong encoding. They start from flags 0, where keys become plain
 * terminal bytes, and go on to flags that ask for parts of the protocol. Two more tests look at
 * the parser alone: what it must refuse, and how it fills the fields of an event.
 */
#include "kelix/host/key_event.h"

#include <gtest/gtest.h>

namespace kelix::host {
namespace {

struct EncodeCase {
  const char* name;
  // Empty for a sequence without parameters: "" with final A is the bare ESC [ A of an unmodified
  // arrow.
  const char* body;  // of the outer terminal's "ESC [ body final"
  char final_byte;
  // A sum of kitty_flags: 3 is disambiguate (1) plus event types (2), 12 is alternate keys (4)
  // plus all keys as escapes (8), 24 is all keys (8) plus text (16).
  int flags;  // what the hosted program asked for
  bool application_cursor;
  // Compared as a C string, so a row cannot expect a NUL byte.
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a test fails.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeCases : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeCases, ReachTheProgramAsItAsked) {
  const EncodeCase& c = GetParam();
  const std::optional<KeyEvent> e = parse_key_event(c.body, c.final_byte);
  // An assertion and not an expectation, because the next line dereferences the optional.
  ASSERT_TRUE(e);
  EXPECT_EQ(encode_for_program(*e, c.flags, c.application_cursor), c.expected);
}

// The outer terminal reports with every flag: text, alternates, releases.
INSTANTIATE_TEST_SUITE_P(
    Keys, EncodeCases,
    testing::Values(EncodeCase{"LetterPlain", "97;;97", 'u', 0, false, "a"},
                    EncodeCase{"ShiftedLetterTakesItsText", "97:65;2;65", 'u', 0, false, "A"},
                    EncodeCase{"ShiftedLetterWithoutText", "97:65;2", 'u', 0, false, "A"},
                    EncodeCase{"UnicodeText", "233;;233", 'u', 0, false, "\xc3\xa9"},
                    EncodeCase{"CtrlC", "99;5", 'u', 0, false, "\x03"},
                    EncodeCase{"CtrlRightBracket", "93;5", 'u', 0, false, "\x1d"},
                    EncodeCase{"AltX", "120;3;120", 'u', 0, false, "\x1bx"},
                    EncodeCase{"Enter", "13", 'u', 0, false, "\r"},
                    EncodeCase{"ShiftTab", "9;2", 'u', 0, false, "\x1b[Z"},
                    EncodeCase{"Backspace", "127", 'u', 0, false, "\x7f"},
                    EncodeCase{"Escape", "27", 'u', 0, false, "\x1b"},
                    EncodeCase{"ReleaseSendsNothing", "97;1:3", 'u', 0, false, ""},
                    EncodeCase{"ModifierAloneSendsNothing", "57441;2", 'u', 0, false, ""},
                    EncodeCase{"UpArrow", "", 'A', 0, false, "\x1b[A"},
                    EncodeCase{"UpArrowApplicationMode", "", 'A', 0, true, "\x1bOA"},
                    EncodeCase{"UpArrowRelease", "1;1:3", 'A', 0, false, ""},
                    EncodeCase{"CtrlRight", "1;5", 'C', 0, false, "\x1b[1;5C"},
                    EncodeCase{"F1", "", 'P', 0, false, "\x1bOP"},
                    EncodeCase{"F3", "13", '~', 0, false, "\x1bOR"},
                    EncodeCase{"F5", "15", '~', 0, false, "\x1b[15~"},
                    EncodeCase{"ShiftDelete", "3;2", '~', 0, false, "\x1b[3;2~"},
                    EncodeCase{"KeypadDigit", "57400", 'u', 0, false, "1"},
                    EncodeCase{"DisambiguateKeepsText", "97;;97", 'u', 1, false, "a"},
                    EncodeCase{"DisambiguateEscape", "27", 'u', 1, false, "\x1b[27u"},
                    EncodeCase{"DisambiguateCtrlC", "99;5", 'u', 1, false, "\x1b[99;5u"},
                    EncodeCase{"DisambiguateDropsRelease", "99;5:3", 'u', 1, false, ""},
                    EncodeCase{"DisambiguateEnterPlain", "13", 'u', 1, false, "\r"},
                    EncodeCase{"EventTypesKeepRelease", "99;5:3", 'u', 3, false, "\x1b[99;5:3u"},
                    EncodeCase{"AllKeysLetter", "97;;97", 'u', 8, false, "\x1b[97u"},
                    EncodeCase{"AllKeysWithText", "97;;97", 'u', 24, false, "\x1b[97;1;97u"},
                    EncodeCase{"AllKeysModifier", "57441;2", 'u', 8, false, "\x1b[57441;2u"},
                    EncodeCase{"AlternatesWhenAsked", "97:65;2;65", 'u', 12, false, "\x1b[97:65;2u"},
                    EncodeCase{"AlternatesNotAsked", "97:65;2;65", 'u', 8, false, "\x1b[97;2u"},
                    EncodeCase{"ArrowReleaseWhenAsked", "1;1:3", 'A', 2, false, "\x1b[1;1:3A"},
                    EncodeCase{"ArrowPlainInProtocol", "", 'A', 1, false, "\x1b[A"}),
    [](const testing::TestParamInfo<EncodeCase>& i) { return std::string(i.param.name); });

// An empty optional is the only sign of refusal, so a malformed field must reject the whole
// sequence and not fall back to its default.
TEST(KeyEventParse, RefusesWhatIsNoKey) {
  EXPECT_FALSE(parse_key_event("?1", 'u'));    // the probe's answer
  EXPECT_FALSE(parse_key_event("2", 'J'));     // an erase, not a key
  EXPECT_FALSE(parse_key_event("0", 'u'));
  EXPECT_FALSE(parse_key_event("5;9999", 'u'));
  EXPECT_FALSE(parse_key_event("1;1:7", 'u'));  // no such event type
}

// The modifier parameter travels plus one: 6 gives mods 5, which is Shift (1) plus Ctrl (4). The 2
// after its colon is a repeat, and the text 65 is the code point of "A".
TEST(KeyEventParse, ReadsEveryField) {
  const std::optional<KeyEvent> e = parse_key_event("97:65:97;6:2;65", 'u');
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, 97u);
  EXPECT_EQ(e->shifted, 65u);
  EXPECT_EQ(e->base, 97u);
  EXPECT_EQ(e->mods, 5);
  EXPECT_EQ(e->type, KeyEventType::repeat);
  EXPECT_EQ(e->text, U"A");
}

}  // namespace
}  // namespace kelix::host
