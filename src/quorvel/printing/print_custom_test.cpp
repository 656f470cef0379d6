#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/entry/entry_test_fixtures.h"
#include "quorvel/printing/printing.h"
#include "quorvel/printing/test_sequences.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// A form CUST whose stored custom screen the test writes, with blanks placed
// on it; the printed bytes after the switch-on sequences.
struct PrintCustomTest : ::testing::Test {
  harness::Session s;
  Quorvel& q = s.program();

  void SetUp() override {
    printing_test::set_letter_sequences(q.printer);
    printing_test::set_sequence(q.printer, seq::kReverseLineFeed, "^");
    q.index.record.set_name("CUST");
    std::memcpy(q.index.current_form.data(), "CUST", 5);
    q.index.record.set_line_spacing('N');
    q.index.record.set_feed_type('H');
    clear_table(q.blanks);
    q.custom_screen.image.clear(0x07);
  }
  void text(int row, int col, std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) q.custom_screen.image.set(row, col + static_cast<int>(i), static_cast<uint8_t>(t[i]), 0x07);
  }
  int place(int row, int col, int length, char type, std::string_view value) {
    const int i = entry_test::append_blank(q, 50, 1, length, type, value);
    q.blanks[i].set_on_custom_screen(1);
    q.blanks[i].set_screen_row(static_cast<int16_t>(row));
    q.blanks[i].set_screen_col(static_cast<int16_t>(col));
    for (int c = 0; c < length; ++c) q.custom_screen.image.set(row, col + c, '_', 0x70);
    return i;
  }
  std::string print(int mode = 1, int expected_result = 0) {
    EXPECT_TRUE(write_custom_screen_image(q, "CUST.cus"));
    int result = -2;
    EXPECT_TRUE(s.call([&] { result = print_custom(q, mode); }));
    EXPECT_EQ(result, expected_result);
    const std::string out = s.printer_output(0);
    // Switching the printer on resets it and sets the form's spacing and pitch.
    const std::size_t prelude = 4;
    EXPECT_EQ(out.substr(0, 2), "RI");
    return out.substr(std::min(prelude, out.size()));
  }
  static std::string line_ends(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\r\n";
    return out;
  }
};

// Blanks print in screen order (not table order), each line's text up to its
// last non-blank, R values filled to their length, and 66 lines in all.
TEST_F(PrintCustomTest, TextAndValuesInScreenOrderOverSixtySixLines) {
  text(0, 0, "Name:");
  text(0, 20, "end");
  text(2, 0, "Total");
  place(2, 6, 5, 'R', "42");
  place(0, 6, 6, 'L', "Acme");
  EXPECT_EQ(print(), "Name: Acme          end\r\n\r\nTotal    42" + line_ends(64));
}

TEST_F(PrintCustomTest, AlignmentPrintsXForEveryCharacterOfEveryPlacedBlank) {
  place(1, 2, 3, 'L', "abc");
  EXPECT_EQ(print(0), "\r\n  XXX" + line_ends(65));
}

// Control bytes in the screen's text would move the paper or switch modes.
TEST_F(PrintCustomTest, ControlBytesInTheScreenTextPrintAsSpaces) {
  q.custom_screen.image.set(0, 0, 0x0C, 0x07);
  q.custom_screen.image.set(0, 1, 'A', 0x07);
  q.custom_screen.image.set(0, 2, 0x1B, 0x07);
  q.custom_screen.image.set(0, 3, 'B', 0x07);
  place(1, 0, 1, 'L', "x");
  EXPECT_EQ(print(), " A B\r\nx" + line_ends(65));
}

// Every line that prints anything starts after the left margin, the first
// line and lines of screen text alone included.
TEST_F(PrintCustomTest, TheLeftMarginComesBeforeEveryPrintedLine) {
  q.printer.left_margin = 3;
  text(0, 0, "Top");
  text(2, 1, "mid");
  place(3, 2, 2, 'L', "v");
  text(5, 0, "foot");
  EXPECT_EQ(print(), "   Top\r\n\r\n    mid\r\n     v \r\n\r\n   foot" + line_ends(61));
}

TEST_F(PrintCustomTest, ACompressedFormPrints264LinesAndAContinuousOneItsLength) {
  place(0, 0, 1, 'L', "x");
  q.index.record.set_line_spacing('C');
  EXPECT_EQ(print(), "x" + line_ends(264));
  s.printer_output(0).clear();
  q.index.record.set_feed_type('C');
  q.index.record.set_form_length(10);
  EXPECT_EQ(print(), "x" + line_ends(10));
}

TEST_F(PrintCustomTest, TheTopMarginMovesThePaperFirst) {
  place(0, 0, 1, 'L', "x");
  q.printer.top_margin = -2;
  EXPECT_EQ(print(), "^^x" + line_ends(66));
}

TEST_F(PrintCustomTest, WithoutPlacedBlanksNothingPrintsAndTheOperatorIsTold) {
  entry_test::append_blank(q, 1, 1, 3, 'L', "abc");
  bool returned = false;
  int result = 0;
  s.keys("Enter");
  s.then([&] { EXPECT_NE(s.row(24).find("No entry blanks added to custom entry screen"), std::string::npos); });
  returned = s.call([&] { result = print_custom(q, 1); });
  EXPECT_TRUE(returned);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(s.printer_output(0), "");
}

TEST_F(PrintCustomTest, TheBlankTableKeepsItsOrder) {
  place(5, 0, 1, 'L', "a");
  place(1, 0, 1, 'L', "b");
  print();
  EXPECT_EQ(q.blanks[0].screen_row(), 5);
  EXPECT_EQ(q.blanks[1].screen_row(), 1);
}

}  // namespace
}  // namespace qv
