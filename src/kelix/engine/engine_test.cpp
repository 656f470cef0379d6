// Captured bytes in, printer bytes out, over small forms.
#include "kelix/engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelix/engine/fixture_forms.h"

namespace kelix {
namespace {

using fixture::Blank;
using fixture::FormShape;

std::string crlf(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}
// Reaching position p from position 1 takes p - 1 spaces, so sp(9) leads to position 10. Justified
// fields are padded with spaces too; where both occur the expected strings keep them as separate
// terms, as in sp(19) + sp(4) before "42".
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
// Reset, normal line spacing, normal pitch: the start of every form.
const std::string kStart = "R0S6P1";

// One form, one captured stream and the exact printer bytes it must give. `blanks` leaves out the
// end record, which run() adds.
struct EngineCase {
  // Becomes part of the test's name, so it must be unique in the list and hold nothing but
  // letters, digits and underscores.
  std::string name;
  std::vector<Blank> blanks;
  FormShape shape;
  NewlineMode newline;
  std::string input;
  std::string expected;
  std::vector<std::pair<int, std::string>> sequences = {};  // replaced control sequences
};

// Feeds the input through the engine and returns all the output. end_job is not called, so a field
// the input leaves unfinished stays in the field buffer: in CrLfEndsOneField the input "AB\r\n42"
// prints AB and moves to the amount, but 42 does not appear.
std::string run(const EngineCase& c) {
  EngineForm form;
  for (const Blank& b : c.blanks) form.blanks.push_back(fixture::blank_record(b));
  form.blanks.push_back(fixture::end_record());
  form.form = fixture::form_record(c.shape);
  form.settings = fixture::test_settings();
  // Replacements must be in place before load_form, because the engine formats from the copy of
  // the form held in its state.
  for (const auto& [n, bytes] : c.sequences) fixture::set_sequence(form.settings, n, bytes);
  EngineState s;
  s.newline = c.newline;
  auto error = load_form(s, form);
  // The streamed message is evaluated only when the check fails, which is when `error` holds a
  // reason to dereference.
  EXPECT_FALSE(error) << *error;
  for (char ch : c.input) capture_char(s, static_cast<uint8_t>(ch));
  return std::string(s.output.bytes.begin(), s.output.bytes.end());
}

class EngineCases : public testing::TestWithParam<EngineCase> {};

TEST_P(EngineCases, PrintsTheCapturedFieldsIntoTheBlanks) {
  const EngineCase& c = GetParam();
  // Comparing the printed forms makes CR, LF, form feed and NUL show as escapes in a failure
  // message.
  EXPECT_EQ(testing::PrintToString(run(c)), testing::PrintToString(c.expected));
}

const Blank kName{3, 10, 5, 'L'};
const Blank kAmount{5, 20, 6, 'N'};
const NewlineMode kCr = NewlineMode::cr;
const NewlineMode kAny = NewlineMode::any;

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineCases,
    testing::Values(
        EngineCase{"TwoFieldsThenTheNextForm", {kName, kAmount}, {}, kCr, "AB\r42\r",
                   kStart + crlf(2) + sp(9) + "AB" + crlf(2) + sp(19) + sp(4) + "42" + "\r\n\f" + crlf(2) + sp(9)},
        EngineCase{"LineFeedIsDroppedWhenOnlyCrEndsAField", {kName, kAmount}, {}, kCr, "AB\n",
                   kStart + crlf(2) + sp(9)},
        EngineCase{"LineFeedEndsAFieldByDefault", {kName, kAmount}, {}, kAny, "AB\n",
                   kStart + crlf(2) + sp(9) + "AB" + crlf(2) + sp(19)},
        EngineCase{"CrLfEndsOneField", {kName, kAmount}, {}, kAny, "AB\r\n42",
                   kStart + crlf(2) + sp(9) + "AB" + crlf(2) + sp(19)},
        EngineCase{"TwoCrsEndTwoFields", {kName, kAmount}, {}, kAny, "AB\r\r",
                   kStart + crlf(2) + sp(9) + "AB" + crlf(2) + sp(19) + sp(6) + "\r\n\f" + crlf(2) + sp(9)},
        EngineCase{"LfCrEndTwoFields", {kName, kAmount}, {}, kAny, "AB\n\r",
                   kStart + crlf(2) + sp(9) + "AB" + crlf(2) + sp(19) + sp(6) + "\r\n\f" + crlf(2) + sp(9)},
        EngineCase{"SixthCharacterOverflowsIntoTheNextBlank", {kName, kAmount}, {}, kCr, "ABCDEF\r",
                   kStart + crlf(2) + sp(9) + "ABCDE" + crlf(2) + sp(19) + sp(5) + "F" + "\r\n\f" + crlf(2) + sp(9)},
        EngineCase{"CentredInAnEvenRoom", {{1, 1, 6, 'C'}, {2, 1, 1}}, {}, kCr, "AB\r", kStart + sp(2) + "AB\r\n"},
        EngineCase{"CentredOddSpaceInFront", {{1, 1, 5, 'C'}, {2, 1, 1}}, {}, kCr, "AB\r", kStart + sp(2) + "AB\r\n"},
        EngineCase{"RightJustified", {{1, 1, 6, 'R'}, {1, 8, 2}}, {}, kCr, "AB\r", kStart + sp(4) + "AB" + sp(1)},
        EngineCase{"TimePrintsLeftJustified", {{1, 1, 8, 'T'}, {1, 20, 2, 'L'}}, {}, kCr, "10:30\rX\r",
                   kStart + "10:30" + sp(14) + "X" + "\r\n\f"},
        EngineCase{"DateIsReordered", {{1, 1, 8, 'D'}, {2, 1, 1}}, {}, kCr, "90/12/31\r",
                   kStart + "12/31/90" + "\r\n"},
        EngineCase{"ShortDateNeverReadsPastItsField", {{1, 1, 8, 'D'}, {1, 20, 2}}, {}, kCr, "90/12\rX",
                   kStart + "12   " + sp(14)},
        EngineCase{"HandFedFormEndsWithFormFeed", {{1, 1, 2}}, {'H'}, kCr, "X\r", kStart + "X" + "\r\n\f"},
        EngineCase{"SheetFedFormEndsWithFormFeed", {{1, 1, 2}}, {'S'}, kCr, "X\r", kStart + "X" + "\r\n\f"},
        EngineCase{"ContinuousFormOfUnsetLengthFeeds66Lines", {{1, 1, 2}}, {'C', 0}, kCr, "X\r",
                   kStart + "X" + crlf(66)},
        EngineCase{"ContinuousCompressedFormFeeds264Lines", {{1, 1, 2}}, {'C', 0, 'C'}, kCr, "X\r",
                   "R0S2P1X" + crlf(264)},
        EngineCase{"ContinuousFormFeedsToItsLength", {{3, 1, 2}}, {'C', 22}, kCr, "X\r",
                   kStart + crlf(2) + "X" + crlf(19) + crlf(2)},
        EngineCase{"NegativeLineFeedCountIsNone", {{20, 1, 2}}, {'C', 10}, kCr, "X\r",
                   kStart + crlf(19) + "X" + crlf(19)},
        EngineCase{"CompressedPitch", {{1, 1, 2}}, {'H', 0, 'N', 'C'}, kCr, "X", "R0S6P7"},
        EngineCase{"UnprintedBlankIsSkipped", {{1, 1, 3, 'L', 'N'}, {1, 5, 3}}, {}, kCr, "AB\r",
                   kStart + sp(4) + "AB" + "\r\n\f" + sp(4)},
        EngineCase{"FormFeedEndsTheFormAtOnce", {kName, kAmount}, {}, kCr, "AB\fX",
                   kStart + crlf(2) + sp(9) + "AB" + "\r\n\f" + crlf(2) + sp(9)},
        EngineCase{"NoPrintedBlanksPassesEveryCharacterThrough", {{1, 1, 3, 'L', 'N'}}, {}, kCr, "A\r",
                   kStart + "A" + kStart + "\r"},
        EngineCase{"ZeroLengthBlankPassesTheCharacterOn", {{1, 1, 0}, {1, 5, 3}}, {}, kCr, "AB\r",
                   kStart + sp(4) + "AB" + "\r\n\f"},
        EngineCase{"SequenceHoldingNulIsSentWhole", {{1, 1, 2}}, {}, kCr, "X", std::string("\x1b\x00@", 3) + "S6P1",
                   {{9, std::string("\x1b\x00@", 3)}}},
        EngineCase{"SequenceWithoutTerminatorIsCutAtNineBytes", {{1, 1, 2}}, {}, kCr, "X", "ABCDEFGHI" "S6P1",
                   {{9, "ABCDEFGHIJ"}}},
        EngineCase{"LongestFieldPrintsWhole", {{1, 1, 999}}, {}, kCr, repeat('x', 999) + "\r",
                   kStart + repeat('x', 999) + "\r\n\f"},
        EngineCase{"LongNumberFieldIsPadded", {{1, 1, 999, 'N'}}, {}, kCr, repeat('7', 500) + "\r",
                   kStart + sp(499) + repeat('7', 500) + "\r\n\f"},
        EngineCase{"CapturedNulIsKept", {{1, 1, 3}}, {}, kCr, std::string("A\0B\r", 4),
                   kStart + std::string("A\0B", 3) + "\r\n\f"}),
    [](const testing::TestParamInfo<EngineCase>& info) { return info.param.name; });

// A form whose blanks are all unprinted passes load_form; it is start_capture that turns it down.
// The same state can then load a form with a printed blank and start normally.
TEST(EngineCapture, RefusesToStartWithoutPrintedBlanks) {
  EngineState s;
  ASSERT_FALSE(load_form(s, fixture::engine_form({{1, 1, 3, 'L', 'N'}})));
  auto error = start_capture(s);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "The form has no printed blanks to capture into.");
  ASSERT_FALSE(load_form(s, fixture::engine_form({{1, 1, 3}})));
  EXPECT_FALSE(start_capture(s));
}

// start_capture on a form already begun makes the next character set up a form from the beginning,
// control sequences included. The A that was captured before it leaves no trace in the output.
TEST(EngineCapture, StartingAgainSetsUpTheNextForm) {
  EngineState s;
  s.newline = NewlineMode::cr;
  ASSERT_FALSE(load_form(s, fixture::engine_form({{2, 3, 3}})));
  capture_char(s, 'A');
  // Removes the first form's start from the output, so the final comparison sees just what B
  // causes. B itself is still in the field buffer and is not printed.
  take_output(s, s.output.size());
  ASSERT_FALSE(start_capture(s));
  capture_char(s, 'B');
  EXPECT_EQ(std::string(s.output.bytes.begin(), s.output.bytes.end()), kStart + "\r\n  ");
}

// load_form returns a reason on failure and nothing on success. Length 1000 is one over the limit,
// and after the refusal the state must still hold the earlier blank of length 3, not a partly
// replaced form.
TEST(EngineLoad, RefusedLayoutKeepsThePreviousForm) {
  EngineState s;
  ASSERT_FALSE(load_form(s, fixture::engine_form({{2, 3, 3}})));
  EXPECT_TRUE(load_form(s, fixture::engine_form({{2, 3, 1000}})));
  EXPECT_EQ(s.form.blanks[0].length(), 3);
}

// Runs a whole print job: unlike run(), it ends with end_job, which prints a field still being
// filled and finishes the form. It uses `any` mode, so "\n" in the input ends a field.
std::string job(std::initializer_list<Blank> blanks, FormShape shape, const std::string& input) {
  EngineState s;
  s.newline = NewlineMode::any;
  EXPECT_FALSE(load_form(s, fixture::engine_form(blanks, shape)));
  for (char ch : input) capture_char(s, static_cast<uint8_t>(ch));
  end_job(s);
  return std::string(s.output.bytes.begin(), s.output.bytes.end());
}

// No line end follows 42, so it is end_job that prints it, justified like any finished field, and
// then feeds the form out.
TEST(EngineJobEnd, PrintsAPartFieldAndEndsTheForm) {
  EXPECT_EQ(job({kName, kAmount}, {}, "AB\n42"), kStart + crlf(2) + sp(9) + "AB" + crlf(2) + sp(19) + sp(4) + "42" + "\r\n\f");
}

TEST(EngineJobEnd, UntouchedNextFormKeepsThePaperAtItsTop) {
  EXPECT_EQ(job({kName, kAmount}, {}, "AB\n42\n"), kStart + crlf(2) + sp(9) + "AB" + crlf(2) + sp(19) + sp(4) + "42" + "\r\n\f");
  EXPECT_EQ(job({{3, 1, 2}}, {'C', 10}, "X\n"), kStart + crlf(2) + "X" + crlf(7));
  EXPECT_EQ(job({{3, 1, 2}}, {}, ""), "");
}

// Covers the case where the positioning on an untouched form can no longer be dropped because it
// has left the output buffer.
TEST(EngineJobEnd, PositioningAlreadySentIsFollowedByTheFormEnd) {
  EngineState s;
  ASSERT_FALSE(load_form(s, fixture::engine_form({{3, 1, 2}}, {'C', 10})));
  capture_char(s, '\n');
  EXPECT_EQ(ready_output(s), kStart.size() + crlf(2).size() + crlf(7).size());
  take_output(s, s.output.size());  // sent anyway, as the resident path does
  end_job(s);
  EXPECT_EQ(std::string(s.output.bytes.begin(), s.output.bytes.end()), crlf(7));
}

}  // namespace
}  // namespace kelix
