/*
 * Checks print_copy by the exact bytes it sends to the harness's printers. The fixture sets up a
 * plain form, add_blank puts values on it, and print runs one copy and strips the switch-on bytes
 * before the comparison. Continuous forms are also followed over several copies by replaying the
 * bytes as paper movement. Printer output accumulates within a test, so a test that prints again
 * clears it first unless it wants the copies joined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel/entry/entry_test_fixtures.h"
#include "quorvel/printing/printing.h"
#include "quorvel/printing/test_sequences.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// Sequences as single letters, so streams read easily: R reset, I init,
// 6 / C line spacing, P / S pitch, ^ reverse line feed.
using printing_test::set_sequence;

struct PrintCopyTest : ::testing::Test {
  harness::Session s;
  Quorvel& q = s.program();

  // Loops over cases also call this by hand to restore the spacing, pitch, feed type and blank
  // table. It leaves the printer's output alone, so those loops clear that themselves.
  void SetUp() override {
    printing_test::set_letter_sequences(q.printer);
    set_sequence(q.printer, seq::kReverseLineFeed, "^");
    q.index.record.set_line_spacing('N');
    q.index.record.set_char_spacing('N');
    q.index.record.set_feed_type('H');
    clear_table(q.blanks);
  }
  void add_blank(uint16_t row, uint16_t column, int16_t length, char type, std::string_view value = "",
                 char print = 'Y') {
    const int i = entry_test::append_blank(q, row, column, length, type, value);
    q.blanks[i].set_print_flag(static_cast<uint8_t>(print));
  }
  // Prints the copy; the bytes after the switch-on and spacing sequences.
  std::string print(int mode = 1, int expected_result = 0) {
    // print_copy returns 0, 27 or -1, so -2 shows that no result was stored.
    int result = -2;
    EXPECT_TRUE(s.call([&] { result = print_copy(q, mode); }));
    EXPECT_EQ(result, expected_result);
    std::string out = s.printer_output(0);
    // The printer switch sends RI6P, and print_copy then sends the form's own 6P. A form with
    // compressed spacing or pitch has another prelude, so such tests compare the whole output
    // instead.
    const std::string prelude = "RI6P6P";
    EXPECT_EQ(out.substr(0, prelude.size()), prelude);
    // substr throws when its start lies past the end, so the start is limited to the output's
    // length.
    return out.substr(std::min(prelude.size(), out.size()));
  }
};

TEST_F(PrintCopyTest, TheLeftMarginComesBeforeTheFirstLineAsBeforeEveryLaterOne) {
  q.printer.left_margin = 5;
  add_blank(1, 1, 3, 'L', "ab");
  add_blank(1, 6, 2, 'L', "cd");
  add_blank(3, 3, 2, 'L', "ef");
  EXPECT_EQ(print(), "     ab   cd\r\n\r\n       ef\r\n\f");
}

TEST_F(PrintCopyTest, TheTopMarginFeedsForwardOrBackBeforeTheFirstLine) {
  add_blank(2, 2, 1, 'L', "x");
  q.printer.top_margin = -2;
  EXPECT_EQ(print(), "^^\r\n x\r\n\f");
  s.printer_output(0).clear();
  q.printer.top_margin = 2;
  EXPECT_EQ(print(), "\r\n\r\n\r\n x\r\n\f");
}

TEST_F(PrintCopyTest, ValuesAreJustifiedByType) {
  struct Case {
    char type;
    int16_t length;
    const char* value;
    const char* printed;
  };
  // Centred values get no blanks behind them, and an odd remainder rounds up: "abc" in 6 leaves 3
  // cells, of which 2 go in front. L values are filled or cut to their length.
  const Case cases[] = {
      {'R', 6, "42", "    42"}, {'N', 6, "42", "    42"}, {'C', 6, "42", "  42"},
      {'C', 6, "abc", "  abc"}, {'L', 6, "42", "42    "}, {'T', 8, "09:30 AM", "09:30 AM"},
      {'R', 3, "", "   "},      {'L', 2, "toolong", "to"},
  };
  for (const Case& c : cases) {
    SetUp();
    s.printer_output(0).clear();
    q.copy.clear();
    add_blank(1, 1, c.length, c.type, c.value);
    EXPECT_EQ(print(), std::string(c.printed) + "\r\n\f") << c.type << " " << c.value;
  }
}

// A missing day leaves only the month, and an empty date is all blanks, yet both still fill 8
// columns. The gaps between the blanks are therefore 1 and 2 characters.
TEST_F(PrintCopyTest, DatesPrintMonthDayYear) {
  add_blank(1, 1, 8, 'D', "88/02/29");
  add_blank(1, 10, 8, 'D', "");
  add_blank(1, 20, 8, 'D', "88/02");
  EXPECT_EQ(print(), "02/29/88 " "        " "  " "02      " "\r\n\f");
}

TEST_F(PrintCopyTest, AlignmentFillsEveryPrintedBlankWithX) {
  add_blank(1, 1, 3, 'R', "42");
  add_blank(1, 5, 4, 'L', "hidden", 'N');
  add_blank(0xFFFF, 1, 4, 'L', "unplaced");
  add_blank(2, 2, 8, 'D', "88/02/29");
  EXPECT_EQ(print(0), "XXX\r\n XXXXXXXX\r\n\f");
}

TEST_F(PrintCopyTest, TheEndOfAContinuousFormIsReachedByLineFeeds) {
  struct Case {
    char spacing;
    uint16_t form_length;
    int feeds;  // CR LF after the last blank, on line 1
  };
  const Case cases[] = {{'N', 0, 66}, {'C', 0, 264}, {'N', 20, 19}, {'C', 1, 0}};
  for (const Case& c : cases) {
    SetUp();
    s.printer_output(0).clear();
    q.index.record.set_feed_type('C');
    q.index.record.set_line_spacing(static_cast<uint8_t>(c.spacing));
    q.index.record.set_form_length(c.form_length);
    q.blanks.blank_count = 0;
    add_blank(1, 1, 1, 'L', "a");
    int result = -2;
    ASSERT_TRUE(s.call([&] { result = print_copy(q, 1); }));
    std::string expected = c.spacing == 'C' ? "RIC" "P" "C" "P" "a" : "RI6P6Pa";
    for (int i = 0; i < c.feeds; ++i) expected += "\r\n";
    EXPECT_EQ(s.printer_output(0), expected) << c.spacing << " " << c.form_length;
  }
}

// Where each copy of a continuous form lands on the paper, read from the
// bytes: a line feed moves the paper up one line, the reverse line feed "^"
// down one; every copy begins with the reset "R" of the printer switch.
struct CopyOnPaper {
  int top = 0;            // paper line at the copy's start
  int first_value = -1;   // paper line of its first value character
  int line_feeds = 0;
  int reverse_feeds = 0;
};

// The paper line runs on from copy to copy, while the feed counts start afresh at each "R".
// Printed values must therefore not contain "R" or "^", and "v" is reserved for the value being
// located.
std::vector<CopyOnPaper> copies_on_paper(const std::string& bytes) {
  std::vector<CopyOnPaper> copies;
  int line = 0;
  for (char b : bytes) {
    if (b == 'R') copies.push_back({line});
    if (copies.empty()) continue;
    CopyOnPaper& c = copies.back();
    if (b == '\n') {
      ++line;
      ++c.line_feeds;
    } else if (b == '^') {
      --line;
      ++c.reverse_feeds;
    } else if (b == 'v' && c.first_value < 0) {
      c.first_value = line;
    }
  }
  return copies;
}

TEST_F(PrintCopyTest, EveryCopyOfAContinuousFormTakesTheFormLengthWhateverTheTopMargin) {
  constexpr int kFormLength = 22;  // 21 lines a form, the next one begins on line 22
  constexpr int kFirstRow = 3;
  for (int margin : {-2, 0, 3}) {
    SCOPED_TRACE("top margin " + std::to_string(margin));
    SetUp();
    s.printer_output(0).clear();
    q.blanks.blank_count = 0;
    q.index.record.set_feed_type('C');
    q.index.record.set_form_length(kFormLength);
    q.printer.top_margin = static_cast<int16_t>(margin);
    add_blank(kFirstRow, 5, 1, 'L', "v");
    add_blank(10, 1, 2, 'L', "ww");
    // The output isn't cleared between copies, because each copy's start depends on where the one
    // before left the paper.
    for (int copy = 0; copy < 3; ++copy) ASSERT_TRUE(s.call([&] { print_copy(q, 1); }));

    const std::vector<CopyOnPaper> copies = copies_on_paper(s.printer_output(0));
    ASSERT_EQ(copies.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("copy " + std::to_string(k + 1));
      const CopyOnPaper& c = copies[static_cast<std::size_t>(k)];
      EXPECT_EQ(c.top, k * (kFormLength - 1));
      EXPECT_EQ(c.first_value, c.top + kFirstRow - 1 + margin);
      EXPECT_EQ(c.line_feeds - c.reverse_feeds, kFormLength - 1);
      EXPECT_EQ(c.reverse_feeds, margin < 0 ? -margin : 0);
    }
  }
}

// Feed types H and S end alike, since only C is treated as continuous. Compressed pitch changes P
// to S and leaves the line spacing at 6.
TEST_F(PrintCopyTest, HandFedAndSheetFedFormsEndWithAFormFeed) {
  add_blank(1, 1, 1, 'L', "a");
  EXPECT_EQ(print(), "a\r\n\f");
  s.printer_output(0).clear();
  q.index.record.set_feed_type('S');
  q.index.record.set_char_spacing('C');
  int result = -2;
  ASSERT_TRUE(s.call([&] { result = print_copy(q, 1); }));
  EXPECT_EQ(s.printer_output(0), "RI6S6Sa\r\n\f");
}

// Esc is looked for before each blank, so a key typed ahead stops the copy after the prelude, and
// the end of the form is skipped too.
TEST_F(PrintCopyTest, EscEndsTheCopyWhereItIsWithoutAFormFeed) {
  add_blank(1, 1, 1, 'L', "a");
  add_blank(2, 1, 1, 'L', "b");
  s.ahead("Esc");
  EXPECT_EQ(print(1, 27), "");
  EXPECT_TRUE(q.print.printer_on);
}

TEST_F(PrintCopyTest, OtherKeysTypedDuringPrintingAreReadAndIgnored) {
  add_blank(1, 1, 1, 'L', "a");
  s.ahead("x F1");
  EXPECT_EQ(print(), "a\r\n\f");
}

// print_copy returns as soon as the switch-on fails, before it sends any spacing or margin.
TEST_F(PrintCopyTest, APrinterThatIsNotReadyPrintsNothing) {
  add_blank(1, 1, 1, 'L', "a");
  s.printers().set_status(0, 0);
  int result = -2;
  s.keys("Enter");
  ASSERT_TRUE(s.call([&] { result = print_copy(q, 1); }));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(s.printer_output(0), "");
  EXPECT_FALSE(q.print.printer_on);
  EXPECT_EQ(s.row(21).substr(65, 13), " PRINTER OFF ");
}

TEST_F(PrintCopyTest, ThePortNumberSelectsTheOutput) {
  add_blank(1, 1, 1, 'L', "a");
  q.printer.port = 2;
  ASSERT_TRUE(s.call([&] { print_copy(q, 1); }));
  EXPECT_EQ(s.printer_output(0), "");
  EXPECT_EQ(s.printer_output(1), "RI6P6Pa\r\n\f");
  // Outputs count from 0 and ports from 1; ports below 1 print on the first output as well.
  for (int16_t first_port : {0, -3, 1}) {
    s.printer_output(0).clear();
    q.printer.port = first_port;
    ASSERT_TRUE(s.call([&] { print_copy(q, 1); }));
    EXPECT_EQ(s.printer_output(0), "RI6P6Pa\r\n\f") << first_port;
  }
}

}  // namespace
}  // namespace qv
