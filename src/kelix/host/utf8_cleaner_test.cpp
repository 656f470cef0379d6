/*
 * Runs byte strings through the cleaner and compares all it hands on with what is expected. Every
 * case gets a fresh cleaner, and its writes go in one after another and append to the same string,
 * so state held between writes (half a character, an open sequence) is tested as well as single
 * writes. Nothing is flushed at the end: what the cleaner still holds after the last write would
 * be absent from the result.
 */
#include "kelix/host/utf8_cleaner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelix::host {
namespace {

struct CleanCase {
  const char* name;
  std::vector<std::string> writes;
  std::string expected;  // everything handed on, all writes together
};
// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// case.
void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }

class CleanCases : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanCases, HandOnWellFormedText) {
  Utf8Cleaner c;
  std::string out;
  for (const std::string& w : GetParam().writes) c.clean(w, out);
  EXPECT_EQ(out, GetParam().expected);
}

// U+FFFD in UTF-8, the three bytes the cleaner writes for a broken character.
const std::string kBad = "\xef\xbf\xbd";

// In CutByAControl the newline ends the held E4 B8 with one U+FFFD, and the AD after it is then a
// stray byte with its own. An overlong or surrogate form is judged when complete, so its three
// bytes give one U+FFFD. Sixteen parameters have fifteen separators, the most that pass; ";" and
// ":" count alike. A repeat of "a" with 3 adds three, hence "aaaa".
INSTANTIATE_TEST_SUITE_P(
    Utf8, CleanCases,
    testing::Values(CleanCase{"WellFormedPassesUnchanged", {"a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\r\n"},
                              "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\r\n"},
                    CleanCase{"SplitCharacterIsHeldUntilWhole", {"a\xe4", "\xb8", "\xadz"}, "a\xe4\xb8\xadz"},
                    CleanCase{"CutByAControl", {"\xe4\xb8\n\xad"}, kBad + "\n" + kBad},
                    CleanCase{"CutByAnEscapeSequence", {"\xc3\x1b[mx"}, kBad + "\x1b[mx"},
                    CleanCase{"StrayContinuation", {"a\x86z"}, "a" + kBad + "z"},
                    CleanCase{"ControlCharacterLeftOut", {"a\xc2\x8ez"}, "az"},
                    CleanCase{"RepeatWritesTheLastCharacter", {"a\xc2\x8e\x1b[3b"}, "aaaa"},
                    CleanCase{"RepeatBeforeAnyCharacter", {"\x1b[3bx"}, "x"},
                    CleanCase{"RepeatAfterAnIntermediate", {"\x1b-[2bx"}, "x"},
                    CleanCase{"RepeatWithOtherParametersLeftOut", {"x\x1b[?2b"}, "x"},
                    CleanCase{"OverlongAndSurrogate", {"\xe0\x80\xaf\xed\xa0\x80"}, kBad + kBad},
                    CleanCase{"FiveByteLead", {"\xf8\x88"}, kBad + kBad},
                    CleanCase{"TitleInUtf8Unchanged", {"\x1b]0;t\xc3\xa9\x07"}, "\x1b]0;t\xc3\xa9\x07"},
                    CleanCase{"SequenceCutByAHighByte", {"\x1b[\xfa\x86\r0\xc2\x8e\x1b[b"},
                              kBad + kBad + "\r00"},
                    CleanCase{"SequenceSplitBetweenWrites", {"a\x1b", "[3", "1;1mb"}, "a\x1b[31;1mb"},
                    CleanCase{"ControlInsideASequenceStaysInPlace", {"\x1b[2\r;5H"}, "\r\x1b[2;5H"},
                    CleanCase{"SixteenParametersPass", {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16mx"},
                              "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16mx"},
                    CleanCase{"SeventeenParametersLeftOut", {"\x1b[::::::::::::::::mx"}, "x"},
                    CleanCase{"SeventeenParametersAfterAControlInTheEscape", {"\x1b\x0b[::::::::::::::::mx"},
                              "\x0bx"},
                    CleanCase{"HighByteAfterAnEscape", {"\x1b\xf0[::::::::::::::::mx"}, kBad + "[::::::::::::::::mx"},
                    CleanCase{"SeventeenParametersAfterALoneEscape", {"\x1b\x1b[::::::::::::::::mx"}, "x"},
                    CleanCase{"SeventeenParametersAfterAnIntermediate", {"\x1b)[::::::::::::::::mx"}, "x"},
                    CleanCase{"SequenceAfterAnIntermediatePasses", {"\x1b)[1mx"}, "\x1b)[1mx"},
                    CleanCase{"HighByteAfterTwoEscapes", {"\x1b\x1b\xf0[::::::::::::::::mx"},
                              kBad + "[::::::::::::::::mx"},
                    CleanCase{"OtherEscapesPass", {"\x1b(0q\x1b(B\x1b]0;t\x07"}, "\x1b(0q\x1b(B\x1b]0;t\x07"}),
    [](const testing::TestParamInfo<CleanCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kelix::host
